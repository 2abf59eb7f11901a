/*
 * Checks how CSV text becomes sheets: rows are cut into cells at commas, each cell is cut in two
 * at a hyphen, and short rows are padded to one width. The tests climb these layers from
 * CreateCell through SplitRow and CreateSheet to LoadBook, which reads a JSON book holding such
 * rows. The cell rule is checked by a table of fixed cases and again against a regular-expression
 * version on random text.
 */
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/simple_csv_content.h"
#include "tests/support/regex_cell_split.h"

namespace {

using SHEET_CELL = SimpleCsvContent::SHEET_CELL;

// A split needs text on both sides of the hyphen and no line break after it; otherwise txt_0 takes
// the whole cell and txt_1 stays empty. In "ab--" the first hyphen cuts, so the second one ends up
// in txt_1.
TEST(SimpleCsvContentTest, CellsSplitAtTheFirstHyphen) {
  const struct {
    std::string txt, txt_0, txt_1;
  } cases[] = {
      {"ab-cd-ef", "ab", "cd-ef"},
      {"ab--", "ab", "-"},
      {"a-b", "a", "b"},
      {"-ab", "-ab", ""},  // hyphen first: not split
      {"ab-", "ab-", ""},  // hyphen last: not split
      {"-", "-", ""},
      {"abc", "abc", ""},
      {"", "", ""},
      {"箱-支柱", "箱", "支柱"},
      {"ab-c\nd", "ab-c\nd", ""},  // a line break after the hyphen: no match to the end
      {"ab-c\r", "ab-c\r", ""},
      {"a\nb-c", "a\nb", "c"},  // a line break before the hyphen splits as any other text
      {"a\r\n-c", "a\r\n", "c"},
      {std::string(40'000, 'a') + "-" + std::string(40'000, 'b'), std::string(40'000, 'a'),
       std::string(40'000, 'b')},  // long cells split without deep recursion
  };
  for (const auto& c : cases) {
    // The longest case has 80001 characters, so the trace is cut to the first 20 bytes.
    SCOPED_TRACE(c.txt.substr(0, 20));
    SHEET_CELL cell = SHEET_CELL::CreateCell(c.txt);
    EXPECT_EQ(cell.txt, c.txt);
    EXPECT_EQ(cell.txt_0, c.txt_0);
    EXPECT_EQ(cell.txt_1, c.txt_1);
  }
}

TEST(SimpleCsvContentTest, CellSplitMatchesTheRegularExpressionsOnRandomText) {
  // Texts of hyphens, line ends, letters and a multi-byte character, up to 12 characters.
  const std::vector<std::string> pieces = {"-", "-", "\n", "\r", "a", "b", " ", "箱"};
  // The fixed seed draws the same texts on each run, so a mismatch can be repeated. The modulo by
  // 13 below gives lengths 0 to 12, the empty text included.
  std::mt19937 random(15);
  for (int i = 0; i < 20000; ++i) {
    std::string txt;
    const int length = static_cast<int>(random() % 13);
    for (int k = 0; k < length; ++k)
      txt += pieces[random() % pieces.size()];
    SCOPED_TRACE(testing::PrintToString(txt));
    const SHEET_CELL want = test_support::RegexCellSplit(txt);
    const SHEET_CELL got = SHEET_CELL::CreateCell(txt);
    ASSERT_EQ(got.txt, want.txt);
    ASSERT_EQ(got.txt_0, want.txt_0);
    ASSERT_EQ(got.txt_1, want.txt_1);
  }
}

TEST(SimpleCsvContentTest, RowsSplitAtCommasOutsideQuotes) {
  const struct {
    std::string row;
    std::vector<std::string> cells;
  } cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"a,,c\r\n", {"a", "", "c"}},
      {"", {""}},
      {"x,", {"x", ""}},
      {R"("a,b",c)", {"a,b", "c"}},
      {R"("say ""hi""",z)", {R"(say "hi")", "z"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SimpleCsvContent::SplitRow(c.row), c.cells) << c.row;
}

TEST(SimpleCsvContentTest, SheetsAreRectangularWithCellsSplit) {
  // The widest row sets the column count: "id-1,name" has two cells, so "id-2" and the empty row
  // each get an empty second one.
  SimpleCsvContent::IN_SHEET in{"items", std::vector<std::string>{"id-1,name", "id-2", ""}};
  SimpleCsvContent::SHEET sheet = SimpleCsvContent::CreateSheet(in);
  EXPECT_EQ(sheet.name, "items");
  EXPECT_EQ(sheet.cols_cnt, 2);
  ASSERT_EQ(sheet.data_table.size(), 3u);
  for (const auto& row : sheet.data_table)
    EXPECT_EQ(row.size(), 2u);
  EXPECT_EQ(sheet.data_table[0][0].txt_0, "id");
  EXPECT_EQ(sheet.data_table[0][0].txt_1, "1");
  EXPECT_EQ(sheet.data_table[1][1].txt, "");  // filled in

  SimpleCsvContent::SHEET none = SimpleCsvContent::CreateSheet({"absent", std::nullopt});
  EXPECT_EQ(none.cols_cnt, 0);
  EXPECT_TRUE(none.data_table.empty());
}

TEST(SimpleCsvContentTest, BookLoadsAllOrNothing) {
  SimpleCsvContent content;
  content.LoadBook(R"({"data_list": [{"name": "a", "data": ["x-1,y"]}, {"name": "b"}]})");
  ASSERT_EQ(content.sheets.size(), 2u);
  EXPECT_EQ(content.sheets[0].data_table[0][0].txt_1, "1");
  EXPECT_TRUE(content.sheets[1].data_table.empty());

  const struct {
    const char* text;
    const char* message_part;
  } bad[] = {
      {"{", "CSV book is not JSON"},
      {R"({"data_list": [{"name": "a", "data": ["ok", 3]}]})",
       "data_list[0].data[1]: expected a text"},
      {R"({"data_list": "a"})", "data_list: expected an array"},
      {"{\"data_list\": [],\n \"n\": -1e999}", "number too large: -1e999 at line 2, column 7"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.text);
    try {
      // A throw has to leave the two sheets loaded above in place. The last book has an empty
      // data_list, so accepting it would drop the count to 0.
      content.LoadBook(c.text);
      ADD_FAILURE() << "expected a failure";
    } catch (const DataFormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
    }
    EXPECT_EQ(content.sheets.size(), 2u);
  }
}

}  // namespace
