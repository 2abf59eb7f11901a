// The triangulator against its one promise: the triangles cover the border minus its holes
// exactly once, each turning clockwise as seen from +z, whichever way it gets there (a convex
// border with one convex hole is joined directly; anything else goes to the tessellator).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/physics/polygon_triangulator.h"

namespace engine {
namespace {

// A small fixed generator, so every platform tests the same shapes.
class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : state_(seed) {}
  float Uniform(float lo, float hi) {
    state_ = state_ * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
  }

 private:
  std::uint32_t state_;
};

// A convex polygon: points at rising angles on an ellipse, turned, counter-clockwise or not.
std::vector<Vec2> ConvexPolygon(Lcg& rng, Vec2 centre, float rx, float ry, int n, bool ccw) {
  std::vector<Vec2> out;
  float turn = rng.Uniform(0, 6.283f);
  for (int i = 0; i < n; ++i) {
    float a = 2 * std::numbers::pi_v<float> * (i + rng.Uniform(0.1f, 0.9f)) / n;
    float x = rx * std::cos(a), y = ry * std::sin(a);
    out.push_back({centre.x + x * std::cos(turn) - y * std::sin(turn),
                   centre.y + x * std::sin(turn) + y * std::cos(turn)});
  }
  if (!ccw) std::reverse(out.begin(), out.end());
  return out;
}

bool InsidePath(const std::vector<Vec2>& path, Vec2 p) {
  bool inside = false;
  for (std::size_t i = 0, j = path.size() - 1; i < path.size(); j = i++) {
    Vec2 a = path[i], b = path[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

double Cross(Vec2 a, Vec2 b, Vec2 c) {
  return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

// Every triangle clockwise, and every sample point covered once inside the border and outside
// the holes, never elsewhere (points within a hair of an edge are skipped).
void ExpectExactCover(const std::vector<std::vector<Vec2>>& paths, const std::vector<int>& tris) {
  std::vector<Vec2> all;
  for (const auto& p : paths)
    all.insert(all.end(), p.begin(), p.end());
  ASSERT_EQ(tris.size() % 3, 0u);
  for (std::size_t i = 0; i < tris.size(); i += 3)
    ASSERT_LT(Cross(all[tris[i]], all[tris[i + 1]], all[tris[i + 2]]), 0) << "triangle " << i / 3;
  float lo_x = 1e9f, hi_x = -1e9f, lo_y = 1e9f, hi_y = -1e9f;
  for (Vec2 p : paths[0])
    lo_x = std::min(lo_x, p.x), hi_x = std::max(hi_x, p.x), lo_y = std::min(lo_y, p.y),
    hi_y = std::max(hi_y, p.y);
  int wrong = 0;
  for (int gy = 0; gy <= 60; ++gy)
    for (int gx = 0; gx <= 60; ++gx) {
      Vec2 p{lo_x - 0.1f + (hi_x - lo_x + 0.2f) * gx / 60.0f,
             lo_y - 0.1f + (hi_y - lo_y + 0.2f) * gy / 60.0f};
      int covered = 0;
      bool near_edge = false;
      for (std::size_t i = 0; i < tris.size(); i += 3) {
        Vec2 a = all[tris[i]], b = all[tris[i + 1]], c = all[tris[i + 2]];
        double d[3] = {Cross(a, b, p), Cross(b, c, p), Cross(c, a, p)};
        double len[3] = {std::hypot(b.x - a.x, b.y - a.y), std::hypot(c.x - b.x, c.y - b.y),
                         std::hypot(a.x - c.x, a.y - c.y)};
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
          if (std::abs(d[k]) < 1e-4 * len[k]) near_edge = true;
          if (d[k] > 0) inside = false;
        }
        if (inside) ++covered;
      }
      if (near_edge) continue;
      bool solid = InsidePath(paths[0], p);
      for (std::size_t h = 1; h < paths.size(); ++h)
        if (InsidePath(paths[h], p)) solid = false;
      if (covered != (solid ? 1 : 0)) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
}

TEST(PolygonTriangulatorTest, CoversBorderMinusHolesExactlyOnce) {
  PolygonTriangulator triangulator;
  Lcg rng(7);
  std::vector<int> out;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::vector<Vec2>> paths;
    // Rectangles like the stage's ground, and random convex borders.
    if (round % 2 == 0)
      paths.push_back({{-12, -16}, {12, -16}, {12, 16}, {-12, 16}});
    else
      paths.push_back(ConvexPolygon(rng, {0, 0}, 12, 16, 3 + round % 9, round % 4 == 1));
    Vec2 c;
    do {  // a hole inside the border
      float r = rng.Uniform(0.3f, 4);
      c = {rng.Uniform(-5, 5), rng.Uniform(-7, 7)};
      int sides = 3 + static_cast<int>(rng.Uniform(0, 40));
      paths.resize(1);
      paths.push_back(ConvexPolygon(rng, c, r, r * rng.Uniform(0.3f, 1), sides, round % 3 == 0));
      if (round % 7 == 6) paths.push_back(ConvexPolygon(rng, {-c.x, -c.y}, 0.5f, 0.5f, 8, true));
    } while (!std::all_of(paths.begin() + 1, paths.end(), [&](const std::vector<Vec2>& hole) {
      return std::all_of(hole.begin(), hole.end(), [&](Vec2 p) { return InsidePath(paths[0], p); });
    }));
    if (round % 5 == 4) {
      // A dent makes the hole concave: the tessellator's way.
      Vec2& p = paths[1][0];
      p = {c.x + (p.x - c.x) * 0.2f, c.y + (p.y - c.y) * 0.2f};
    }
    std::string error = triangulator.TriangulateInto(paths, out);
    ASSERT_EQ(error, "");
    std::size_t points = 0;
    for (const auto& p : paths)
      points += p.size();
    EXPECT_EQ(out.size(), 3 * (points + 2 * (paths.size() - 1) - 2));
    ExpectExactCover(paths, out);
  }
}

// A hole that reaches past the border is refused, with or without convex paths.
TEST(PolygonTriangulatorTest, HolePokingOutOfTheBorderIsRefused) {
  PolygonTriangulator triangulator;
  Lcg rng(3);
  std::vector<Vec2> border{{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
  std::vector<int> out;
  EXPECT_NE(triangulator.TriangulateInto({border, ConvexPolygon(rng, {2, 0}, 1, 1, 12, true)}, out),
            "");
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace engine
