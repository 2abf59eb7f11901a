/*
 * Turns JSON text into named sheets of cells and checks their order, the lookups, reloading and
 * the error messages, then the packaged courses. Load takes the text, GetSheetInfo hands out
 * shared sheets, and a sheet answers queries by place or by text. The fixture loads the same two
 * sheets before each of its tests, which gives the failure cases known data to compare with. A
 * later Load replaces the sheets as a whole or, on bad text, leaves them as they were.
 */
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "map/map_sheets.h"

namespace {

using CellInfo = MapSheets::CellInfo;

// Two sheets: "course_a" lists "S←" before "S→", repeats the text "→" in two entries, stands two
// cells at (1, 0), and has an entry without positions; "empty" has no cells.
const char* const kSheets = R"({
  "block_data": [
    {"name": "course_a", "data": [
      {"text": "S←", "pos_list": [{"x": 1, "y": 0}]},
      {"text": "→", "pos_list": [{"x": 2, "y": 0}, {"x": 3, "y": 1}]},
      {"text": "S→", "pos_list": [{"x": 1, "y": 0}]},
      {"text": "支柱", "pos_list": []},
      {"text": "→", "pos_list": [{"x": 0, "y": 4}]},
      {"text": "G", "pos_list": [{"x": 5, "y": 2}]}
    ]},
    {"name": "empty", "data": []}
  ]
})";

class MapSheetsTest : public ::testing::Test {
 protected:
  // If Load throws here, the test fails before its body runs.
  void SetUp() override { sheets_.Load(kSheets); }
  // The returned pointer shares ownership, so a sheet fetched before a reload stays usable after
  // it.
  std::shared_ptr<MapSheets::SheetInfo> Course() const { return sheets_.GetSheetInfo("course_a"); }

  MapSheets sheets_;
};

TEST_F(MapSheetsTest, SheetsKeepWorkbookOrderAndCellOrder) {
  EXPECT_EQ(sheets_.GetSheetNames(), (std::vector<std::string>{"course_a", "empty"}));
  const auto course = Course();
  // One cell for each position, by entry and then by position within the entry: 1 + 2 + 1 + 0 + 1
  // + 1 = 6. Entries with the same text are not merged.
  const std::vector<CellInfo> expected = {{1, 0, "S←"}, {2, 0, "→"}, {3, 1, "→"},
                                          {1, 0, "S→"}, {0, 4, "→"}, {5, 2, "G"}};
  EXPECT_EQ(course->cel_list, expected);  // the entry without positions adds nothing
  // Sizes are the highest index plus one: "G" at x = 5 gives 6 columns, and "→" at y = 4 gives 5
  // rows.
  EXPECT_EQ(course->cols_count_, 6);
  EXPECT_EQ(course->ver_count_, 5);
  const auto empty = sheets_.GetSheetInfo("empty");
  EXPECT_TRUE(empty->cel_list.empty());
  EXPECT_EQ(empty->cols_count_, 0);
  EXPECT_EQ(empty->ver_count_, 0);
}

TEST_F(MapSheetsTest, CellLookups) {
  const auto course = Course();
  // The lookups run while the table is built, and the loop only compares. Optionals let found and
  // missing cells share one table, and equality covers the text as well as the place. That matters
  // at (1, 0), where two cells stand and list order decides.
  const struct {
    const char* what;
    std::optional<CellInfo> got;
    std::optional<CellInfo> expected;
  } cases[] = {
      {"first of two cells at one place", course->GetCell(1, 0), CellInfo{1, 0, "S←"}},
      {"last column and row", course->GetCell(5, 2), CellInfo{5, 2, "G"}},
      {"bottom row", course->GetCell(0, 4), CellInfo{0, 4, "→"}},
      {"inside but no cell", course->GetCell(4, 4), std::nullopt},
      {"negative column", course->GetCell(-1, 0), std::nullopt},
      {"negative row", course->GetCell(1, -1), std::nullopt},
      {"column past the sheet", course->GetCell(6, 0), std::nullopt},
      {"row past the sheet", course->GetCell(0, 5), std::nullopt},
      {"FindCell", course->FindCell("G"), CellInfo{5, 2, "G"}},
      {"FindCell is exact", course->FindCell("S"), std::nullopt},
      {"either text, first in the list wins", course->FindCell("S→", "S←"), CellInfo{1, 0, "S←"}},
      {"either text, neither", course->FindCell("↑", "↓"), std::nullopt},
      {"text start", course->FindStartCell("S"), CellInfo{1, 0, "S←"}},
      {"empty text start is the first cell", course->FindStartCell(""), CellInfo{1, 0, "S←"}},
      {"text start, none", course->FindStartCell("箱"), std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST_F(MapSheetsTest, CellListLookups) {
  const auto course = Course();
  // The matches come from two separate entries and keep the order of the cell list.
  EXPECT_EQ(course->FindCellList("→"),
            (std::vector<CellInfo>{{2, 0, "→"}, {3, 1, "→"}, {0, 4, "→"}}));
  EXPECT_TRUE(course->FindCellList("箱").empty());
  // Both cells stand at (1, 0) and both are returned: the list lookup does not drop cells that
  // share a place.
  EXPECT_EQ(course->FindStartCellList("S"), (std::vector<CellInfo>{{1, 0, "S←"}, {1, 0, "S→"}}));
  EXPECT_EQ(course->FindStartCellList(""), course->cel_list);
}

TEST_F(MapSheetsTest, UnknownSheetNameFailsToTheCaller) {
  try {
    sheets_.GetSheetInfo("course_z");
    FAIL() << "expected a failure";
  } catch (const std::out_of_range& e) {
    // The message has to carry the requested name, so that a caller can see which sheet was
    // missing.
    EXPECT_NE(std::string(e.what()).find("course_z"), std::string::npos) << e.what();
  }
}

TEST_F(MapSheetsTest, ReloadBuildsNewSheetsAndLeavesHandedOutOnesAlone) {
  // Fetched before the reload on purpose: its six cells must still be there once the new
  // "course_a" has only one.
  const auto old_course = Course();
  sheets_.Load(R"({"block_data": [{"name": "course_a", "data": [
      {"text": "G", "pos_list": [{"x": 0, "y": 0}]}]}]})");
  EXPECT_EQ(sheets_.GetSheetNames(), std::vector<std::string>{"course_a"});
  EXPECT_EQ(Course()->cel_list, std::vector<CellInfo>{CellInfo(0, 0, "G")});
  EXPECT_EQ(old_course->cel_list.size(), 6u);
  // A sheet absent from the new text is gone, so reloading does not merge.
  EXPECT_THROW(sheets_.GetSheetInfo("empty"), std::out_of_range);

  // An empty list is valid and clears everything, whereas text without "block_data" is refused and
  // changes nothing.
  sheets_.Load(R"({"block_data": []})");
  EXPECT_TRUE(sheets_.GetSheetNames().empty());
  EXPECT_THROW(sheets_.GetSheetInfo("course_a"), std::out_of_range);
}

TEST_F(MapSheetsTest, MalformedTextFailsAndKeepsTheLoadedSheets) {
  // Structural faults are reported by their path, with indexes from 0; a negative position is
  // reported by sheet and cell text instead. In the 1e999 case the line and column count from 1:
  // the second line starts with a space, and the number begins at its 21st character. 3000000000
  // is a valid integer in JSON but exceeds 2147483647, the largest 32-bit signed value, so its
  // message differs from that for 1.5.
  const struct {
    const char* text;
    const char* message_part;
  } cases[] = {
      {"", "not JSON"},
      {R"({"block_data": [)", "not JSON"},
      {"{\"block_data\": [{\"name\": \"a\", \"data\": [{\"text\": \"G\",\n \"pos_list\": [{\"x\": "
       "1e999, \"y\": 0}]}]}]}",
       "sheet data is not JSON: number too large: 1e999 at line 2, column 21"},
      {R"([1, 2])", "top level: expected an object"},
      {R"({"sheets": []})", "block_data: missing"},
      {R"({"block_data": {}})", "block_data: expected an array"},
      {R"({"block_data": [{"data": []}]})", "block_data[0].name: missing"},
      {R"({"block_data": [{"name": 5}]})", "block_data[0].name: expected a text"},
      {R"({"block_data": [{"name": "a", "data": [{"pos_list": []}]}]})",
       "block_data[0].data[0].text: missing"},
      {R"({"block_data": [{"name": "a", "data": [{"text": "G", "pos_list": [{"x": 1.5, "y": 0}]}]}]})",
       "block_data[0].data[0].pos_list[0].x: expected an integer"},
      {R"({"block_data": [{"name": "a", "data": [{"text": "G", "pos_list": [{"x": 1}]}]}]})",
       "pos_list[0].y: missing"},
      {R"({"block_data": [{"name": "a", "data": [{"text": "G", "pos_list": [{"x": 3000000000, "y": 0}]}]}]})",
       "x: integer out of range"},
      {R"({"block_data": [{"name": "a", "data": [{"text": "G", "pos_list": [{"x": 0, "y": -2}]}]}]})",
       "sheet \"a\", cell \"G\" has an invalid position (0, -2)"},
      {R"({"block_data": [{"name": "a"}, {"name": "b"}, {"name": "a"}]})",
       "the sheet name \"a\" is repeated"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      sheets_.Load(c.text);
      ADD_FAILURE() << "expected a failure";
    } catch (const DataFormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
    }
    // Checked after each bad text, inside the trace, so a failure names the text that damaged the
    // loaded sheets.
    EXPECT_EQ(sheets_.GetSheetNames(), (std::vector<std::string>{"course_a", "empty"}));
    EXPECT_EQ(Course()->cel_list.size(), 6u);
    // The parsed data is checked besides the sheets, since a failed load must leave the two in
    // step.
    EXPECT_EQ(sheets_.block_datas().block_data.size(), 2u);
  }
}

TEST(MapSheetsAssetTest, PackagedCoursesCarryTheirMarks) {
  MapSheets sheets;
  // Binary mode hands Load the file's bytes without newline translation.
  std::ifstream in(std::string(IRONSINK_SOURCE_ASSETS) + "/output.json", std::ios::binary);
  ASSERT_TRUE(in) << "assets/output.json is missing";
  // The extra parentheses around the first iterator are needed: without them the line would
  // declare a function.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  sheets.Load(text);
  // A lower bound, so courses can be added to the file without changing this test.
  ASSERT_GE(sheets.GetSheetNames().size(), 2u);
  for (const std::string& name : sheets.GetSheetNames()) {
    SCOPED_TRACE(name);
    const auto sheet = sheets.GetSheetInfo(name);
    ASSERT_TRUE(sheet->FindCell("S→", "S←").has_value());
    ASSERT_TRUE(sheet->FindCell("G").has_value());
    for (const CellInfo& cell : sheet->cel_list) {
      // Only presence is checked, because GetCell returns the first cell at a place and another
      // one may share it. This also shows that each listed cell lies within its sheet's size.
      EXPECT_TRUE(sheet->GetCell(cell.column, cell.verce).has_value());
    }
  }
}

}  // namespace
