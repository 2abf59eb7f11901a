/*
 * Loads course sheets through the MapData component from output.json in the runtime's asset
 * folder, first the packaged file, then files written to a temporary folder. StartLoading reads
 * the file again on each call and replaces the sheets only when the whole file is valid. That lets
 * the second test feed one component a series of bad files and compare with a single good load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/loop/runtime.h"
#include "map/map_data.h"

namespace {

TEST(MapDataTest, ReadsThePackagedCourseSheets) {
  engine::Runtime rt(engine::ProjectSettings{}, IRONSINK_SOURCE_ASSETS, nullptr);
  auto* map = rt.scene().CreateNode("MapData")->AddComponent<MapData>();
  EXPECT_TRUE(map->GetSheetNames().empty());
  map->StartLoading();
  ASSERT_EQ(map->GetSheetNames(), (std::vector<std::string>{"stage_01", "stage_02"}));
  auto sheet = map->GetSheetInfo("stage_01");
  EXPECT_EQ(sheet->cols_count_, 5);
  EXPECT_EQ(sheet->ver_count_, 3);
  // The search with two texts accepts either one: this sheet has "S→", the other one "S←".
  EXPECT_EQ(sheet->FindCell("S→", "S←"), MapData::CellInfo(0, 0, "S→"));
  EXPECT_EQ(sheet->FindCell("G"), MapData::CellInfo(0, 2, "G"));
  EXPECT_EQ(sheet->GetCell(3, 1), MapData::CellInfo(3, 1, "↓"));
  EXPECT_EQ(map->GetSheetInfo("stage_02")->FindCell("S→", "S←"), MapData::CellInfo(4, 3, "S←"));
  EXPECT_THROW(map->GetSheetInfo("Stage_01"), std::out_of_range);
  // The same call through the class table, as content wiring makes it.
  EXPECT_TRUE(map->CallByName("StartLoading"));
  // Two and not four: a second load replaces the sheets instead of adding to them.
  EXPECT_EQ(map->GetSheetNames().size(), 2u);
}

// A bad "output" fails to the caller naming the fault; the sheets read before stay whole.
TEST(MapDataTest, ABadOutputLeavesTheEarlierSheetsWhole) {
  const auto dir = std::filesystem::temp_directory_path() / "ironsink_map_data_bad_output";
  // A file left by an interrupted run would break the first expectation, which needs output.json
  // to be absent.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // StartLoading reads it.
  auto write = [&](const std::string& text) { std::ofstream(dir / "output.json") << text; };
  {
    engine::Runtime rt(engine::ProjectSettings{}, dir, nullptr);
    auto* map = rt.scene().CreateNode("MapData")->AddComponent<MapData>();
    // A missing file is an AssetError, distinct from the DataFormatError for bad content.
    EXPECT_THROW(map->StartLoading(), engine::AssetError);

    write(
        R"({"block_data": [{"name": "a", "data": [{"text": "G", "pos_list": [{"x": 1, "y": 2}]}]}]})");
    map->StartLoading();
    auto kept = map->GetSheetInfo("a");

    const struct {
      std::string text;
      std::string names;  // a part of the message
    } cases[] = {
        {"not json", "sheet data"},
        {R"({"block_data": {"name": "a"}})", "block_data"},
        {R"({"block_data": [{"name": "b", "data": [{"pos_list": []}]}]})",
         "block_data[0].data[0].text"},
        {R"({"block_data": [{"name": "b"}, {"name": "b"}]})", "\"b\" is repeated"},
        {R"({"block_data": [{"name": "b", "data": [{"text": "G", "pos_list": [{"x": -1, "y": 0}]}]}]})",
         "invalid position"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.text);
      write(c.text);
      try {
        map->StartLoading();
        ADD_FAILURE() << "accepted";
      } catch (const DataFormatError& e) {
        EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << e.what();
      }
      ASSERT_EQ(map->GetSheetNames(), std::vector<std::string>{"a"});
      // Compared with the handle taken before the loop, so a failed load must not have put another
      // sheet in its place.
      EXPECT_EQ(map->GetSheetInfo("a"), kept);
      EXPECT_EQ(kept->cel_list.size(), 1u);
      EXPECT_EQ(map->block_datas().block_data.size(), 1u);
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
