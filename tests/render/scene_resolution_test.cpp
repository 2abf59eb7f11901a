// The scene's adaptive resolution: its cap, its steps down while frames run long and up while
// they run short, the wait before a step up, and its numbers read from the project settings.
#include "engine/render/scene_resolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/project_settings.h"

namespace engine {
namespace {

constexpr double kSlow = 0.050, kFast = 0.010, kSteady = 0.022;  // seconds a frame

SceneResolutionTuning Tuning() {
  SceneResolutionTuning t;
  t.max_pixel_ratio = 2;
  t.step = 0.5f;
  t.min_scale = 0.25f;  // two steps down at most
  t.window_frames = 4;
  t.slow_frame_ms = 30;
  t.fast_frame_ms = 15;
  t.hold_frames = 20;
  return t;
}

void Feed(SceneResolution& s, double seconds, int frames) {
  for (int i = 0; i < frames; ++i)
    s.FeedFrame(seconds);
}

TEST(SceneResolution, TheCapHoldsThePixelRatioAndStepsScaleIt) {
  SceneResolution s(Tuning());
  EXPECT_FLOAT_EQ(s.Scale(1), 1);
  EXPECT_FLOAT_EQ(s.Scale(2), 1);
  EXPECT_FLOAT_EQ(s.Scale(3), 2.0f / 3);
  EXPECT_FLOAT_EQ(s.Scale(4), 0.5f);
  Feed(s, kSlow, 4);
  EXPECT_EQ(s.level(), 1);
  EXPECT_FLOAT_EQ(s.Scale(1), 0.5f);
  EXPECT_FLOAT_EQ(s.Scale(3), 1.0f / 3);
  SceneResolutionTuning off = Tuning();
  off.enabled = false;
  SceneResolution none(off);
  Feed(none, kSlow, 40);
  EXPECT_EQ(none.level(), 0);
  EXPECT_FLOAT_EQ(none.Scale(3), 1);
}

TEST(SceneResolution, SlowFramesStepDownToTheLowestAndFastOnesBackUpAfterTheHold) {
  SceneResolution s(Tuning());
  EXPECT_EQ(s.lowest_level(), 2);
  Feed(s, kSlow, 3);
  EXPECT_EQ(s.level(), 0) << "a window decides only once it is full";
  Feed(s, kSlow, 1);
  EXPECT_EQ(s.level(), 1);
  Feed(s, kSlow, 40);
  EXPECT_EQ(s.level(), 2) << "never below the lowest scale";
  // Frames between the two thresholds keep the scale.
  Feed(s, kSteady, 80);
  EXPECT_EQ(s.level(), 2);
  // A step up waits the hold after the last step down.
  SceneResolution t(Tuning());
  Feed(t, kSlow, 4);
  Feed(t, kFast, 16);
  EXPECT_EQ(t.level(), 1);
  Feed(t, kFast, 4);
  EXPECT_EQ(t.level(), 0);
  // One long frame in a window is a stall, not a slow GPU: the median ignores it.
  SceneResolution u(Tuning());
  Feed(u, kSteady, 3);
  Feed(u, 0.5, 1);
  Feed(u, kSteady, 3);
  EXPECT_EQ(u.level(), 0);
  // Nonsense intervals are left out.
  Feed(u, -1, 8);
  Feed(u, std::nan(""), 8);
  EXPECT_EQ(u.level(), 0);
}

TEST(SceneResolution, AStepUpTheGpuCannotHoldIsTriedLessOften) {
  SceneResolution s(Tuning());
  Feed(s, kSlow, 4);
  Feed(s, kFast, 20);
  ASSERT_EQ(s.level(), 0);
  Feed(s, kSlow, 4);  // at once too slow again
  ASSERT_EQ(s.level(), 1);
  Feed(s, kFast, 36);
  EXPECT_EQ(s.level(), 1) << "the hold doubled to 40 frames";
  Feed(s, kFast, 4);
  EXPECT_EQ(s.level(), 0);
}

TEST(SceneResolution, TheProjectSettingsTuneItAndBadValuesAreNamed) {
  const ProjectSettings set = ProjectSettings::Parse(
      R"({"scene_resolution": {"enabled": false, "max_pixel_ratio": 1.5, "step": 0.75,
          "min_scale": 0.4, "window_frames": 6, "slow_frame_ms": 40, "fast_frame_ms": 20,
          "hold_frames": 30}})",
      "project.json");
  const SceneResolutionTuning& t = set.scene_resolution;
  EXPECT_FALSE(t.enabled);
  EXPECT_FLOAT_EQ(t.max_pixel_ratio, 1.5f);
  EXPECT_FLOAT_EQ(t.step, 0.75f);
  EXPECT_FLOAT_EQ(t.min_scale, 0.4f);
  EXPECT_EQ(t.window_frames, 6);
  EXPECT_FLOAT_EQ(t.slow_frame_ms, 40);
  EXPECT_FLOAT_EQ(t.fast_frame_ms, 20);
  EXPECT_EQ(t.hold_frames, 30);
  EXPECT_TRUE(ProjectSettings::Parse("{}", "project.json").scene_resolution.enabled);
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {R"({"scene_resolution": 2})", "project.json: scene_resolution: must be an object"},
      {R"({"scene_resolution": {"enabled": 1}})",
       "scene_resolution.enabled: must be true or false"},
      {R"({"scene_resolution": {"step": 1.5}})",
       "scene_resolution.step: must be a number from 0.1 to 0.99"},
      {R"({"scene_resolution": {"window_frames": 2.5}})",
       "scene_resolution.window_frames: must be a whole number from 1 to 600"},
      {R"({"scene_resolution": {"slow_frame_ms": 10, "fast_frame_ms": 20}})",
       "scene_resolution.fast_frame_ms: must be less than slow_frame_ms"},
      {R"({"scene_resolution": {"cap": 2}})",
       "scene_resolution.cap: is not a scene resolution setting"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ProjectSettings::Parse(c.text, "project.json");
      ADD_FAILURE() << "parsed";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace engine
