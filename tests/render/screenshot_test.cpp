// Screenshots from the real executable, headless on the offscreen driver.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <memory>
#include <set>

#include "engine/platform/window.h"
#include "tests/support/game_process.h"

namespace {

struct Png {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  bool ok() const { return width > 0; }
};

Png ReadPng(const std::filesystem::path& file) {
  Png png;
  int channels = 0;
  unsigned char* data = stbi_load(file.c_str(), &png.width, &png.height, &channels, 3);
  if (!data) return {};
  png.rgb.assign(data, data + static_cast<std::size_t>(png.width) * png.height * 3);
  stbi_image_free(data);
  return png;
}

// Skips the test, saying why, when this machine cannot make a GL context at all.
bool CanDraw(std::string& why) {
  try {
    engine::WindowOptions o;
    o.offscreen = true;
    o.width = o.height = 16;
    engine::Window w(o);
    return true;
  } catch (const engine::WindowError& e) {
    why = e.what();
    return false;
  }
}

std::string Common() {
  return std::string("--headless --assets ") + IRONSINK_TEST_DATA +
         " --scene render/stage_view --screen 270x480 --seconds 1 ";
}

TEST(Screenshot, WritesPicturesOfTheRunningGameAtTheGivenTimes) {
  std::string why;
  if (!CanDraw(why)) GTEST_SKIP() << "no OpenGL context can be made here: " << why;
  auto early = test_support::TempPath("early.png");
  auto late = test_support::TempPath("late.png");
  auto end = test_support::TempPath("end.png");
  // Given out of order; the last one lies past the end of the run.
  auto r = test_support::RunGame(
      IRONSINK_BINARY, Common() + "--screenshot " + late.string() + " --at 0.8 --screenshot " +
                           early.string() + " --at 0.1 --screenshot " + end.string() + " --at 5");
  ASSERT_EQ(r.code, 0) << r.output;
  auto early_line = r.output.find("screenshot " + early.string() + " at 0.10 s");
  auto late_line = r.output.find("screenshot " + late.string() + " at 0.80 s");
  EXPECT_NE(early_line, std::string::npos) << r.output;
  EXPECT_NE(late_line, std::string::npos) << r.output;
  EXPECT_LT(early_line, late_line);
  EXPECT_NE(r.output.find("the run ended before 5.00 s"), std::string::npos) << r.output;
  for (const auto& file : {early, late, end}) {
    Png png = ReadPng(file);
    ASSERT_TRUE(png.ok()) << file;
    EXPECT_EQ(png.width, 270);
    EXPECT_EQ(png.height, 480);
    std::set<int> colours;
    for (std::size_t i = 0; i + 2 < png.rgb.size(); i += 3)
      colours.insert((png.rgb[i] >> 4) << 8 | (png.rgb[i + 1] >> 4) << 4 | (png.rgb[i + 2] >> 4));
    EXPECT_GE(colours.size(), 8u) << file;
    // The UI's top bar (dark blue) along the top rows.
    const unsigned char* top = &png.rgb[(5 * png.width + 5) * 3];
    EXPECT_NEAR(top[0], 31, 20);
    EXPECT_NEAR(top[2], 82, 20);
  }
  // The particles move between the two moments.
  EXPECT_NE(ReadPng(early).rgb, ReadPng(late).rgb);
  EXPECT_FALSE(std::filesystem::exists(early.string() + ".part"));
}

// The windowed path, on the offscreen driver standing in for a display.
TEST(Screenshot, AWindowedRunIsPortraitAndPacedToTheTargetRate) {
  std::string why;
  if (!CanDraw(why)) GTEST_SKIP() << "no OpenGL context can be made here: " << why;
  auto shot = test_support::TempPath("window.png");
  auto settings = test_support::TempPath("window-settings.db");
  auto r = test_support::RunGame(
      std::string("env DISPLAY=:ironsink-test SDL_VIDEODRIVER=offscreen ") + IRONSINK_BINARY,
      std::string("--assets ") + IRONSINK_TEST_DATA + " --scene render/stage_view --frames 30" +
          " --settings " + settings.string() + " --screenshot " + shot.string() + " --at 0.25");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(r.output.find("playing headless"), std::string::npos) << r.output;
  // 30 frames at 60 a second last half a second of game time, so the picture at 0.25 s comes
  // from inside the run; unpaced frames would have ended the run first.
  EXPECT_NE(r.output.find("screenshot " + shot.string() + " at 0.2"), std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("the run ended before"), std::string::npos) << r.output;
  Png png = ReadPng(shot);
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(png.width, 540);
  EXPECT_EQ(png.height, 960);
}

TEST(Screenshot, BadRequestsAreRefusedByName) {
  struct Case {
    std::string args;
    std::string message;
  };
  const Case cases[] = {
      {"--screenshot a.png", "--screenshot a.png needs --at SECONDS after it"},
      {"--screenshot a.png --screenshot b.png --at 1", "--screenshot a.png needs --at"},
      {"--at 1", "--at must follow a --screenshot PATH"},
      {"--screenshot a.png --at -1", "--at must be 0 or more"},
      {"--screenshot a.png --at soon", "--at needs a number"},
      {"--shadows none", "--shadows takes map, blobs or auto, not \"none\""},
      {"--shadows", "--shadows needs a value"},
  };
  for (const Case& c : cases) {
    auto r = test_support::RunGame(IRONSINK_BINARY, "--headless " + c.args);
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
  }
}

// The game's own stage with the sun's shadows drawn each way: the map and the blobs give
// different pictures, and the default is one of them, the blobs exactly when it says so.
TEST(Screenshot, TheShadowsOptionDrawsTheShadowMapOrBlobs) {
  std::string why;
  if (!CanDraw(why)) GTEST_SKIP() << "no OpenGL context can be made here: " << why;
  auto shot = [](const std::string& method, std::string& output) {
    auto file = test_support::TempPath("shadows_" + method + ".png");
    auto r = test_support::RunGame(
        IRONSINK_BINARY, "--headless --screen 270x480 --seconds 2 --screenshot " + file.string() +
                             " --at 1.5" + (method.empty() ? "" : " --shadows " + method));
    EXPECT_EQ(r.code, 0) << r.output;
    output = r.output;
    return ReadPng(file);
  };
  std::string map_output, blobs_output, auto_output;
  const Png map = shot("map", map_output), blobs = shot("blobs", blobs_output);
  const Png chosen = shot("", auto_output);
  ASSERT_TRUE(map.ok() && blobs.ok() && chosen.ok());
  int differing = 0;
  for (std::size_t i = 0; i < map.rgb.size(); ++i)
    differing += std::abs(map.rgb[i] - blobs.rgb[i]) > 8;
  EXPECT_GT(differing, 200);
  const bool said_blobs = auto_output.find("shadows are drawn as blobs") != std::string::npos;
  EXPECT_EQ(chosen.rgb == blobs.rgb, said_blobs) << auto_output;
  EXPECT_EQ(chosen.rgb == map.rgb, !said_blobs) << auto_output;
  // Asked for by name, the method is not announced as a choice.
  EXPECT_EQ(map_output.find("shadows are drawn as blobs"), std::string::npos);
  EXPECT_EQ(blobs_output.find("shadows are drawn as blobs"), std::string::npos);
}

// A picture that could not be written is known before the run: it stops there, with one line.
TEST(Screenshot, AnUnwritablePathStopsTheRunBeforeItStartsAndLeavesNoFile) {
  auto dir = test_support::TempPath("no-such-folder");
  auto r = test_support::RunGame(
      IRONSINK_BINARY, Common() + "--screenshot " + (dir / "x.png").string() + " --at 0.1");
  EXPECT_EQ(r.code, 2) << r.output;
  EXPECT_EQ(r.output, "ironsink: --screenshot: the folder " + dir.string() + " of " +
                          (dir / "x.png").string() +
                          " does not exist; make it first, or name a file in a folder that does\n");
  EXPECT_FALSE(std::filesystem::exists(dir));
}

}  // namespace
