// The course demonstration through the real executable.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "tests/support/game_process.h"

namespace {

test_support::GameResult RunGame(const std::string& args) {
  return test_support::RunGame(IRONSINK_BINARY, args);
}

TEST(CourseDemoRun, TheMarkerTravelsTheCourseHeadless) {
  auto trace = test_support::TempPath("course.jsonl");
  auto r = RunGame("--headless --demo course --seconds 5 --trace " + trace.string());
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("course demo: stage_01, 9 cells, 16.00 units"), std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;

  std::set<std::pair<int, int>> places;  // where the marker was, to a tenth of a unit
  int events = 0;
  float far = 0;
  for (const auto& e : test_support::ReadTrace(trace)) {
    if (e.value("ev", "") != "course_marker") continue;
    ++events;
    float x = e["x"].get<float>(), y = e["y"].get<float>();
    // On the course: columns 0 to 3 and rows 0 to 2, two units apart (the curve swings a
    // little past its corners).
    EXPECT_GE(x, -0.5f);
    EXPECT_LE(x, 6.5f);
    EXPECT_GE(y, -4.5f);
    EXPECT_LE(y, 0.5f);
    far = std::max(far, e["dist"].get<float>());
    places.emplace(static_cast<int>(x * 10), static_cast<int>(y * 10));
  }
  EXPECT_EQ(events, 10);  // every half second of five
  EXPECT_GE(places.size(), 8u) << "the marker moves";
  EXPECT_GT(far, 15.0f) << "it gets near the goal";
}

TEST(CourseDemoRun, UnknownDemosAndTwoScenesAreRefused) {
  auto r = RunGame("--headless --demo maze");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.output.find("--demo knows only \"course\""), std::string::npos) << r.output;
  r = RunGame("--headless --demo course --scene scenes/main");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.output.find("give one"), std::string::npos) << r.output;
}

}  // namespace
