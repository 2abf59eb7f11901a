#include <gtest/gtest.h>

#include "engine/platform/frame_pacer.h"
#include "engine/platform/pointer_mapping.h"

namespace {

TEST(PointerMapping, WindowPointsBecomeBottomLeftDrawablePixels) {
  struct Case {
    engine::Vec2 point, window, drawable, want;
  };
  const Case cases[] = {
      {{0, 0}, {540, 960}, {540, 960}, {0, 960}},           // top-left corner
      {{540, 960}, {540, 960}, {540, 960}, {540, 0}},       // bottom-right corner
      {{100, 200}, {540, 960}, {1080, 1920}, {200, 1520}},  // high-DPI: twice the pixels
      {{10, 10}, {0, 0}, {540, 960}, {10, 950}},            // a zero window size scales by 1
  };
  for (const Case& c : cases) {
    engine::Vec2 got = engine::WindowPointToScreen(c.point, c.window, c.drawable);
    EXPECT_FLOAT_EQ(got.x, c.want.x);
    EXPECT_FLOAT_EQ(got.y, c.want.y);
  }
  engine::Vec2 touch = engine::TouchToScreen({0.25f, 0.75f}, {1080, 1920});
  EXPECT_FLOAT_EQ(touch.x, 270);
  EXPECT_FLOAT_EQ(touch.y, 480);
}

TEST(FramePacer, KeepsThePeriodAndDoesNotRushAfterAStall) {
  engine::FramePacer pacer(50);  // 20 ms
  EXPECT_NEAR(pacer.WaitAfterFrame(1.000), 0.020, 1e-9);
  // The next frame took 5 ms after its start at 1.020: wait out the rest.
  EXPECT_NEAR(pacer.WaitAfterFrame(1.025), 0.015, 1e-9);
  // Slightly late (frame start 1.040 due at 1.060, now 1.065): no wait, the schedule holds.
  EXPECT_NEAR(pacer.WaitAfterFrame(1.065), 0.0, 1e-9);
  EXPECT_NEAR(pacer.WaitAfterFrame(1.070), 0.010, 1e-9);
  // A stall of half a second: the next frame starts at once, and the count goes on from it
  // instead of running frames back to back to make up the lost time.
  EXPECT_NEAR(pacer.WaitAfterFrame(1.600), 0.0, 1e-9);
  EXPECT_NEAR(pacer.WaitAfterFrame(1.605), 0.015, 1e-9);
  pacer.SetRate(0);  // a broken rate falls back to 60
  EXPECT_NEAR(pacer.period(), 1.0 / 60, 1e-12);
}

}  // namespace
