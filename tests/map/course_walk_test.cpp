/*
 * Checks the path that CourseWalk reads out of a map sheet by following its arrows from the start
 * cell to the goal. Each case is written as a short table of texts and cells, turned into JSON and
 * loaded through MapSheets, so the walk sees a sheet parsed the usual way. Good sheets are
 * compared cell by cell, and bad ones by the reason given in the exception.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "map/course_walk.h"
#include "map/map_sheets.h"

namespace {

using Cells = std::vector<std::pair<int, int>>;

// One sheet "s" made of (text, cells) entries.
MapSheets::SheetInfo Sheet(const std::vector<std::pair<std::string, Cells>>& entries) {
  // The texts go into the JSON unescaped, so a case must not use quotes or backslashes.
  std::string data;
  for (const auto& [text, cells] : entries) {
    std::string pos;
    for (const auto& [x, y] : cells)
      pos += (pos.empty() ? "" : ",") + std::string("{\"x\":") + std::to_string(x) +
             ",\"y\":" + std::to_string(y) + "}";
    data += (data.empty() ? "" : ",") + std::string("{\"pos_list\":[") + pos + "],\"text\":\"" +
            text + "\"}";
  }
  MapSheets sheets;
  sheets.Load("{\"block_data\":[{\"data\":[" + data + "],\"name\":\"s\"}]}");
  // Returned as a copy, because the sheets object that holds the original ends with this function.
  return *sheets.GetSheetInfo("s");
}

Cells Walk(const MapSheets::SheetInfo& sheet) {
  Cells out;
  // h is the column and v the row, which matches the (x, y) order of the case tables.
  for (const MapBuilder::GRID_POS& p : CourseWalk::Walk(sheet))
    out.emplace_back(p.h, p.v);
  return out;
}

TEST(CourseWalkTest, FollowsTheArrowsFromTheStartToTheGoal) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, Cells>> sheet;
    Cells walk;
  } cases[] = {
      {"right, down, left",
       {{"S→", {{0, 0}}},
        {"→", {{1, 0}, {2, 0}}},
        {"↓", {{3, 0}, {3, 1}}},
        {"←", {{3, 2}, {2, 2}, {1, 2}}},
        {"G", {{0, 2}}},
        {"箱", {{1, 1}}}},
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 2}, {1, 2}, {0, 2}}},
      {"a start heading left, then up",
       {{"S←", {{2, 1}}}, {"↑", {{1, 1}}}, {"G", {{1, 0}}}},
       {{2, 1}, {1, 1}, {1, 0}}},
      {"the goal next to the start", {{"G", {{1, 0}}}, {"S→", {{0, 0}}}}, {{0, 0}, {1, 0}}},
      // Arrows off the course are never reached.
      {"stray arrows",
       {{"S→", {{0, 1}}}, {"↓", {{1, 1}, {5, 5}}}, {"G", {{1, 2}}}, {"←", {{0, 0}}}},
       {{0, 1}, {1, 1}, {1, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Walk(Sheet(c.sheet)), c.walk);
  }
}

TEST(CourseWalkTest, ASheetWhoseArrowsDoNotReachTheGoalIsRefused) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, Cells>> sheet;
    // A part of the expected message; it names the cell where the walk got stuck, not the arrow
    // that led there.
    const char* message;
  } cases[] = {
      {"no start", {{"→", {{0, 0}}}, {"G", {{1, 0}}}}, "no start cell"},
      {"a gap", {{"S→", {{0, 0}}}, {"→", {{1, 0}}}, {"G", {{3, 0}}}}, "nothing at column 2, row 0"},
      {"off the sheet", {{"S←", {{0, 0}}}, {"G", {{1, 0}}}}, "nothing at column -1, row 0"},
      {"a block in the way",
       {{"S→", {{0, 0}}}, {"箱", {{1, 0}}}, {"G", {{2, 0}}}},
       "\"箱\" at column 1, row 0 is neither an arrow nor the goal"},
      {"a circle",
       {{"S→", {{0, 0}}}, {"↓", {{1, 0}}}, {"←", {{1, 1}}}, {"↑", {{0, 1}}}, {"G", {{5, 5}}}},
       "come back to column 0, row 0"},
      {"arrows pointing at each other",
       {{"S→", {{0, 0}}}, {"→", {{1, 0}}}, {"←", {{2, 0}}}, {"G", {{3, 0}}}},
       "come back to column 1, row 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Walk(Sheet(c.sheet));
      // Reached when the walk returns normally; an exception of another type leaves the test and
      // fails it too.
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
