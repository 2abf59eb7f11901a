// The course demonstration through the real executable.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "engine/platform/window.h"
#include "tests/support/game_process.h"

namespace {

test_support::GameResult RunDemo(const std::string& args) {
  return test_support::RunGame(IRONSINK_BINARY, args);
}

TEST(CourseDemoRun, TheMarkerTravelsTheCourseHeadless) {
  auto trace = test_support::TempPath("course.jsonl");
  auto r = RunDemo("--headless --demo course --seconds 5 --trace " + trace.string());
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
  auto r = RunDemo("--headless --demo maze");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.output.find("--demo knows only \"course\""), std::string::npos) << r.output;
  r = RunDemo("--headless --demo course --scene scenes/main");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.output.find("give one"), std::string::npos) << r.output;
}

// The pixels of a picture that are the ribbon's yellow and the marker's red, and where the red
// ones are on average (fractions of the width and height, from the top left).
struct Colours {
  int yellow = 0, red = 0;
  float red_x = 0, red_y = 0;
};

Colours Count(const std::filesystem::path& png) {
  int w = 0, h = 0, channels = 0;
  unsigned char* rgb = stbi_load(png.c_str(), &w, &h, &channels, 3);
  if (!rgb) return {};
  Colours c;
  double sx = 0, sy = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = rgb + 3 * (static_cast<std::size_t>(y) * w + x);
      if (p[0] > 150 && p[1] > 120 && p[2] < 100) ++c.yellow;
      if (p[0] > 110 && p[1] < 80 && p[2] < 90) {
        ++c.red;
        sx += x;
        sy += y;
      }
    }
  }
  stbi_image_free(rgb);
  if (c.red > 0) {
    c.red_x = static_cast<float>(sx / c.red / w);
    c.red_y = static_cast<float>(sy / c.red / h);
  }
  return c;
}

TEST(CourseDemoRun, ScreenshotsShowTheRibbonAndTheMovingMarker) {
  try {
    engine::WindowOptions o;
    o.offscreen = true;
    o.width = o.height = 16;
    engine::Window w(o);
  } catch (const engine::WindowError& e) {
    GTEST_SKIP() << "no OpenGL context can be made here: " << e.what();
  }
  auto start = test_support::TempPath("course_start.png");
  auto middle = test_support::TempPath("course_middle.png");
  auto r = RunDemo("--headless --demo course --screen 270x480 --seconds 2.5 --screenshot " +
                   start.string() + " --at 0 --screenshot " + middle.string() + " --at 2");
  ASSERT_EQ(r.code, 0) << r.output;
  const Colours a = Count(start), b = Count(middle);
  // The ribbon: a band 0.4 units wide along 16 units of course.
  EXPECT_GT(a.yellow, 1000);
  EXPECT_GT(b.yellow, 1000);
  ASSERT_GT(a.red, 50);
  ASSERT_GT(b.red, 50);
  // At the start (top left of the course), then half way round (the right side's middle).
  EXPECT_LT(a.red_x, 0.3f);
  EXPECT_LT(a.red_y, 0.45f);
  EXPECT_GT(b.red_x, 0.75f);
  EXPECT_NEAR(b.red_y, 0.5f, 0.05f);
}

}  // namespace
