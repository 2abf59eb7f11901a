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
  };
  for (const Case& c : cases) {
    auto r = test_support::RunGame(IRONSINK_BINARY, "--headless " + c.args);
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
  }
}

TEST(Screenshot, AnUnwritablePathFailsTheRunAndLeavesNoFile) {
  std::string why;
  if (!CanDraw(why)) GTEST_SKIP() << "no OpenGL context can be made here: " << why;
  auto dir = test_support::TempPath("no-such-folder");
  auto r = test_support::RunGame(
      IRONSINK_BINARY, Common() + "--screenshot " + (dir / "x.png").string() + " --at 0.1");
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("cannot write " + (dir / "x.png").string()), std::string::npos)
      << r.output;
  EXPECT_FALSE(std::filesystem::exists(dir));
}

}  // namespace
