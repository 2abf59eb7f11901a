// Where a large flat receiver reads the shadow map: the shadowed rectangles hold every caster's
// footprint, the rest is lit, and together they cover the viewport once.
#include "engine/render/internal/shadow_footprint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr int kSize = 200;  // the viewport, 10 pixels a world unit
const WorldBox kGround{{-10, -0.5f, -10}, {10, 0, 10}};

// Straight down on the ground: world x to the screen's x, world z to its y, y to depth.
Mat4 TopDown() {
  Mat4 m;
  m.at(0, 0) = 0.1f;
  m.at(1, 1) = 0;
  m.at(1, 2) = 0.1f;
  m.at(2, 2) = 0;
  m.at(2, 1) = -0.01f;
  return m;
}

struct Case {
  std::string name;
  std::vector<WorldBox> casters;
  Vec3 light;
  Mat4 view;
  std::vector<std::pair<int, int>> shadowed, lit;  // pixels that must be so
  bool whole = false;                              // the viewport one shadowed rectangle
};

TEST(SplitReceiver, FootprintsAreShadowedTheRestLitAndTheViewportCoveredOnce) {
  const WorldBox cube{{0, 0, 0}, {1, 1, 1}};
  Mat4 behind = TopDown();
  behind.at(3, 0) = -0.1f;  // w below 0 from x = 10 on: behind the eye
  const std::vector<Case> cases = {
      {"straight down", {cube}, {0, -1, 0}, TopDown(), {{105, 105}}, {{20, 20}, {180, 105}}},
      {"slanting: the footprint reaches away from the light",
       {cube},
       Vec3{1, -1, 0}.Normalized(),
       TopDown(),
       {{105, 105}, {122, 105}},
       {{80, 105}, {105, 140}}},
      {"a long slanting footprint is a band, not its box: the box's far corner is lit",
       {{{0, 0, 0}, {1, 4, 1}}},
       Vec3{1, -1, 1}.Normalized(),
       TopDown(),
       {{105, 105}, {130, 130}, {150, 150}},
       {{150, 103}, {103, 150}, {90, 90}}},
      {"a caster sunk below the top shades nothing seen from above",
       {{{0, -0.4f, 0}, {1, -0.1f, 1}}},
       {0, -1, 0},
       TopDown(),
       {},
       {{105, 105}}},
      {"a light along the horizon", {cube}, {1, -0.01f, 0}, TopDown(), {}, {}, true},
      {"a footprint partly behind the eye",
       {{{9.5f, 0, 0}, {10.5f, 1, 1}}},
       {0, -1, 0},
       behind,
       {},
       {},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FootprintQuery q;
    q.casters = &c.casters;
    q.light_direction = c.light;
    q.margin = 0.1f;
    q.receiver = kGround;
    q.view_projection = c.view;
    q.viewport = {0, 0, kSize, kSize};
    q.tile = 16;
    std::vector<unsigned char> scratch;
    ReceiverSplit split;
    split.lit.push_back({1, 2, 3, 4});  // replaced
    SplitReceiver(q, scratch, split);
    std::vector<int> cover(kSize * kSize, 0), kind(kSize * kSize, 0);
    for (int shadowed = 0; shadowed < 2; ++shadowed)
      for (const PixelRect& r : shadowed ? split.shadowed : split.lit)
        for (int y = r.y; y < r.y + r.height; ++y)
          for (int x = r.x; x < r.x + r.width; ++x) {
            ASSERT_TRUE(x >= 0 && y >= 0 && x < kSize && y < kSize) << x << "," << y;
            ++cover[y * kSize + x];
            kind[y * kSize + x] = shadowed;
          }
    EXPECT_EQ(std::count(cover.begin(), cover.end(), 1), kSize * kSize);
    for (auto [x, y] : c.shadowed)
      EXPECT_EQ(kind[y * kSize + x], 1) << "pixel " << x << "," << y << " should be shadowed";
    for (auto [x, y] : c.lit)
      EXPECT_EQ(kind[y * kSize + x], 0) << "pixel " << x << "," << y << " should be lit";
    if (c.whole) {
      EXPECT_EQ(split.shadowed, (std::vector<PixelRect>{q.viewport}));
    }
  }
}

// Whether a caster's shadow can fall on a box: its box, grown by the margin, swept along the
// light.
TEST(ShadowCanReach, TheSweptCasterMeetsTheBoxOrNot) {
  const WorldBox caster{{0, 2, 0}, {1, 3, 1}};
  const Vec3 down{0, -1, 0}, slanting = Vec3{1, -1, 0}.Normalized();
  struct ReachCase {
    const char* name;
    Vec3 light;
    WorldBox box;
    bool reached;
  };
  const ReachCase cases[] = {
      {"straight below", down, {{0.2f, 0, 0.2f}, {0.8f, 0.1f, 0.8f}}, true},
      {"beside it", down, {{1.5f, 0, 0}, {2, 0.1f, 1}}, false},
      {"beside it within the margin", down, {{1.05f, 0, 0}, {2, 0.1f, 1}}, true},
      {"above it", down, {{0, 4, 0}, {1, 4.1f, 1}}, false},
      {"away from the light, where the slant takes the shadow",
       slanting,
       {{2.5f, 0, 0}, {3, 0.1f, 1}},
       true},
      {"towards the light", slanting, {{-2.5f, 0, 0}, {-2, 0.1f, 1}}, false},
      {"along the light, level with the caster",
       Vec3{1, 0, 0},
       {{5, 2.5f, 0.5f}, {6, 2.6f, 0.6f}},
       true},
      {"an empty box", down, {{0.8f, 0, 0.8f}, {0.2f, 0.1f, 0.2f}}, false},
  };
  for (const ReachCase& c : cases)
    EXPECT_EQ(ShadowCanReach(caster, c.light, 0.1f, c.box), c.reached) << c.name;
}

TEST(SplitReceiver, ScreenBoxIsClippedToTheViewportAndRefusesCornersBehindTheEye) {
  PixelRect px;
  ASSERT_TRUE(ScreenBox({{0, 0, 0}, {1, 1, 1}}, TopDown(), {0, 0, kSize, kSize}, px));
  EXPECT_EQ(px, (PixelRect{99, 99, 12, 12}));  // a pixel of slack each way
  ASSERT_TRUE(ScreenBox({{20, 0, 0}, {21, 1, 1}}, TopDown(), {0, 0, kSize, kSize}, px));
  EXPECT_EQ(px.width * px.height, 0);
  Mat4 behind = TopDown();
  behind.at(3, 1) = -0.5f;
  EXPECT_FALSE(ScreenBox({{0, 0, 0}, {1, 3, 1}}, behind, {0, 0, kSize, kSize}, px));
}

}  // namespace
}  // namespace engine
