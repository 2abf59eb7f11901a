#include "engine/render/internal/shadow_footprint.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// A light closer to the horizon than this (the downward part of its unit direction) sweeps
// footprints too far to be worth cutting: the whole viewport is shadowed.
constexpr float kLeastDownwardLight = 0.05f;

// A run of tiles of one kind: columns [col0, col1), rows [row0, row1).
struct TileRun {
  int col0, col1, row0, row1;
  bool shadowed;
};

void WholeViewport(const FootprintQuery& q, ReceiverSplit& out) {
  out.shadowed.clear();
  out.shadowed.push_back(q.viewport);
}

// z of the cross product of a - o and b - o: above 0 when o, a, b turn counter-clockwise.
float FootprintTurn(Vec2 o, Vec2 a, Vec2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull of `points` counter-clockwise (the monotone chain); sorts `points`.
void FootprintConvexHull(std::vector<Vec2>& points, std::vector<Vec2>& hull) {
  hull.clear();
  std::sort(points.begin(), points.end(),
            [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (points.size() < 3) {
    hull = points;
    return;
  }
  hull.resize(2 * points.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    while (k >= 2 && FootprintTurn(hull[k - 2], hull[k - 1], points[i]) <= 0)
      --k;
    hull[k++] = points[i];
  }
  for (std::size_t i = points.size() - 1, lower = k + 1; i > 0; --i) {
    while (k >= lower && FootprintTurn(hull[k - 2], hull[k - 1], points[i - 1]) <= 0)
      --k;
    hull[k++] = points[i - 1];
  }
  hull.resize(k - 1);
}

// The screen outline, in framebuffer pixels, of where the shadow of caster `c` (grown by
// `margin`) may fall within the heights `lo`..`hi` along the light `d` (unit, downwards): the
// hull of the corners of that convex piece of the caster's sweep, which are the caster's
// corners within those heights, its corners moved along the light to either height and the
// points of its upright edges at either height. False when one of them is behind the eye.
bool FootprintHull(const WorldBox& c, Vec3 d, float margin, float lo, float hi,
                   const Mat4& view_projection, PixelRect viewport, std::vector<Vec2>& points,
                   std::vector<Vec2>& hull) {
  const Vec3 m{margin, margin, margin};
  const Vec3 a = c.min - m, b = c.max + m;
  points.clear();
  auto add = [&](Vec3 p) {
    const Vec4 s = view_projection * Vec4{p.x, p.y, p.z, 1};
    if (!(s.w > 1e-4f)) return false;
    points.push_back({viewport.x + (s.x / s.w * 0.5f + 0.5f) * viewport.width,
                      viewport.y + (s.y / s.w * 0.5f + 0.5f) * viewport.height});
    return true;
  };
  for (int k = 0; k < 8; ++k) {
    const Vec3 p{k & 1 ? b.x : a.x, k & 2 ? b.y : a.y, k & 4 ? b.z : a.z};
    if (p.y >= lo && p.y <= hi && !add(p)) return false;
    for (float h : {lo, hi})
      if (p.y >= h && !add(p + d * ((p.y - h) / -d.y))) return false;
    if (k & 2) continue;  // the upright edges, once each
    for (float h : {lo, hi})
      if (h >= a.y && h <= b.y && !add({p.x, h, p.z})) return false;
  }
  FootprintConvexHull(points, hull);
  return true;
}

// Marks the tiles that the convex outline `hull` (counter-clockwise) touches, with a pixel of
// slack each way for the rasterizer's rounding.
void MarkFootprintTiles(const std::vector<Vec2>& hull, PixelRect viewport, int tile, int cols,
                        int rows, std::vector<unsigned char>& marks) {
  if (hull.empty()) return;
  float lo_x = 1e30f, lo_y = 1e30f, hi_x = -1e30f, hi_y = -1e30f;
  for (Vec2 p : hull) {
    lo_x = std::min(lo_x, p.x);
    hi_x = std::max(hi_x, p.x);
    lo_y = std::min(lo_y, p.y);
    hi_y = std::max(hi_y, p.y);
  }
  constexpr float kSlack = 1;
  const float left = static_cast<float>(viewport.x), bottom = static_cast<float>(viewport.y);
  const float t = static_cast<float>(tile);
  // Tile indices, clamped as floats first: a footprint far off the screen may lie past int.
  auto index = [t](float at, float origin, int count) {
    return static_cast<int>(
        std::clamp(std::floor((at - origin) / t), -1.0f, static_cast<float>(count)));
  };
  const int c0 = std::max(0, index(lo_x - kSlack, left, cols));
  const int c1 = std::min(cols - 1, index(hi_x + kSlack, left, cols));
  const int r0 = std::max(0, index(lo_y - kSlack, bottom, rows));
  const int r1 = std::min(rows - 1, index(hi_y + kSlack, bottom, rows));
  for (int row = r0; row <= r1; ++row)
    for (int col = c0; col <= c1; ++col) {
      const float x0 = left + col * t - kSlack, x1 = left + (col + 1) * t + kSlack;
      const float y0 = bottom + row * t - kSlack, y1 = bottom + (row + 1) * t + kSlack;
      // Apart when all four corners lie outside one edge.
      bool apart = false;
      for (std::size_t e = 0; e < hull.size() && hull.size() >= 3 && !apart; ++e) {
        const Vec2 p = hull[e], n = hull[(e + 1) % hull.size()];
        apart = FootprintTurn(p, n, {x0, y0}) < 0 && FootprintTurn(p, n, {x1, y0}) < 0 &&
                FootprintTurn(p, n, {x0, y1}) < 0 && FootprintTurn(p, n, {x1, y1}) < 0;
      }
      if (!apart) marks[static_cast<std::size_t>(row) * cols + col] = 1;
    }
}

}  // namespace

bool ScreenBox(const WorldBox& box, const Mat4& view_projection, PixelRect viewport,
               PixelRect& out) {
  float lo_x = 1e30f, lo_y = 1e30f, hi_x = -1e30f, hi_y = -1e30f;
  for (int k = 0; k < 8; ++k) {
    Vec4 p = view_projection * Vec4{k & 1 ? box.max.x : box.min.x, k & 2 ? box.max.y : box.min.y,
                                    k & 4 ? box.max.z : box.min.z, 1};
    if (!(p.w > 1e-4f)) return false;
    const float x = p.x / p.w, y = p.y / p.w;
    lo_x = std::min(lo_x, x);
    hi_x = std::max(hi_x, x);
    lo_y = std::min(lo_y, y);
    hi_y = std::max(hi_y, y);
  }
  // A pixel of slack each way for the rasterizer's rounding.
  auto to_x = [&](float ndc) { return viewport.x + (ndc * 0.5f + 0.5f) * viewport.width; };
  auto to_y = [&](float ndc) { return viewport.y + (ndc * 0.5f + 0.5f) * viewport.height; };
  const float x0 = std::max(std::floor(to_x(lo_x)) - 1, static_cast<float>(viewport.x));
  const float y0 = std::max(std::floor(to_y(lo_y)) - 1, static_cast<float>(viewport.y));
  const float x1 =
      std::min(std::ceil(to_x(hi_x)) + 1, static_cast<float>(viewport.x + viewport.width));
  const float y1 =
      std::min(std::ceil(to_y(hi_y)) + 1, static_cast<float>(viewport.y + viewport.height));
  out = {};
  if (x1 > x0 && y1 > y0)
    out = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
           static_cast<int>(y1 - y0)};
  return true;
}

bool ShadowCanReach(const WorldBox& caster, Vec3 direction, float margin, const WorldBox& box) {
  // The stretch of the sweep, t >= 0 along the light, over which the grown caster overlaps the
  // box on every axis.
  if (!(box.min.x <= box.max.x && box.min.y <= box.max.y && box.min.z <= box.max.z))
    return false;  // empty, or not a number
  float first = 0, last = std::numeric_limits<float>::infinity();
  const float from[3] = {box.min.x - caster.max.x - margin, box.min.y - caster.max.y - margin,
                         box.min.z - caster.max.z - margin};
  const float to[3] = {box.max.x - caster.min.x + margin, box.max.y - caster.min.y + margin,
                       box.max.z - caster.min.z + margin};
  const float along[3] = {direction.x, direction.y, direction.z};
  for (int i = 0; i < 3; ++i) {
    if (!(from[i] <= to[i])) return false;
    if (std::fabs(along[i]) < 1e-6f) {
      if (from[i] > 0 || to[i] < 0) return false;
      continue;
    }
    const float t0 = from[i] / along[i], t1 = to[i] / along[i];
    first = std::max(first, std::min(t0, t1));
    last = std::min(last, std::max(t0, t1));
  }
  return first <= last;
}

void SplitReceiver(const FootprintQuery& q, std::vector<unsigned char>& scratch,
                   ReceiverSplit& out) {
  out.shadowed.clear();
  out.lit.clear();
  if (q.viewport.width <= 0 || q.viewport.height <= 0) return;
  const Vec3 d = q.light_direction.Normalized();
  if (!(-d.y >= kLeastDownwardLight) || q.tile <= 0 || !q.casters) return WholeViewport(q, out);
  const int tile = q.tile;
  const int cols = (q.viewport.width + tile - 1) / tile,
            rows = (q.viewport.height + tile - 1) / tile;
  scratch.assign(static_cast<std::size_t>(cols) * rows, 0);
  const WorldBox& r = q.receiver;
  std::vector<Vec2> points, hull;
  for (const WorldBox& c : *q.casters) {
    if (!(c.max.y > r.max.y) || !ShadowCanReach(c, d, q.margin, r)) continue;
    if (!FootprintHull(c, d, q.margin, r.min.y, r.max.y, q.view_projection, q.viewport, points,
                       hull))
      return WholeViewport(q, out);
    MarkFootprintTiles(hull, q.viewport, tile, cols, rows, scratch);
  }
  // Runs of one kind along each row, merged with the run of the same columns and kind in the
  // row below.
  std::vector<TileRun> done, open, next;
  for (int row = 0; row < rows; ++row) {
    next.clear();
    for (int col = 0; col < cols;) {
      const bool shadowed = scratch[row * cols + col] != 0;
      int end = col;
      while (end < cols && (scratch[row * cols + end] != 0) == shadowed)
        ++end;
      auto below = std::find_if(open.begin(), open.end(), [&](const TileRun& run) {
        return run.col0 == col && run.col1 == end && run.shadowed == shadowed;
      });
      if (below != open.end()) {
        below->row1 = row + 1;
        next.push_back(*below);
        below->col0 = -1;  // taken
      } else {
        next.push_back({col, end, row, row + 1, shadowed});
      }
      col = end;
    }
    for (const TileRun& run : open)
      if (run.col0 >= 0) done.push_back(run);
    std::swap(open, next);
  }
  done.insert(done.end(), open.begin(), open.end());
  const int right = q.viewport.x + q.viewport.width, top = q.viewport.y + q.viewport.height;
  for (const TileRun& run : done) {
    const int x0 = q.viewport.x + run.col0 * tile, y0 = q.viewport.y + run.row0 * tile;
    const int x1 = std::min(right, q.viewport.x + run.col1 * tile);
    const int y1 = std::min(top, q.viewport.y + run.row1 * tile);
    (run.shadowed ? out.shadowed : out.lit).push_back({x0, y0, x1 - x0, y1 - y0});
  }
}

}  // namespace engine
