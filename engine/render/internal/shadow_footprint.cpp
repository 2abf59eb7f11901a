#include "engine/render/internal/shadow_footprint.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A light closer to the horizon than this (the downward part of its unit direction) sweeps
// footprints too far to be worth cutting: the whole viewport is shadowed.
constexpr float kLeastDownwardLight = 0.05f;
// A footprint's sweep is cut into at most this many pieces.
constexpr int kMostPieces = 8;

// A run of tiles of one kind: columns [col0, col1), rows [row0, row1).
struct TileRun {
  int col0, col1, row0, row1;
  bool shadowed;
};

void WholeViewport(const FootprintQuery& q, ReceiverSplit& out) {
  out.shadowed.push_back(q.viewport);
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
  const Vec3 m{q.margin, q.margin, q.margin};
  for (const WorldBox& c : *q.casters) {
    if (!(c.max.y > r.max.y)) continue;
    // The stretch of the light's path from the caster over which it is within the receiver's
    // height.
    const float t0 = std::max(0.0f, (c.min.y - r.max.y) / -d.y);
    const float t1 = std::max(t0, (c.max.y - r.min.y) / -d.y);
    // The sweep in pieces no longer than the caster is wide, each piece's box marked: the
    // boxes of a long slanting sweep would cover far more than it does.
    const Vec3 size = c.size();
    const float width = std::max(0.05f, std::min(size.x, size.z));
    const int pieces = std::clamp(static_cast<int>(std::ceil((t1 - t0) / width)), 1, kMostPieces);
    for (int piece = 0; piece < pieces; ++piece) {
      const Vec3 a = d * (t0 + (t1 - t0) * piece / pieces);
      const Vec3 b = d * (t0 + (t1 - t0) * (piece + 1) / pieces);
      WorldBox swept{{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
                     {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}};
      swept.min = swept.min + c.min - m;
      swept.max = swept.max + c.max + m;
      // Only where it meets the receiver.
      swept.min = {std::max(swept.min.x, r.min.x - q.margin),
                   std::max(swept.min.y, r.min.y - q.margin),
                   std::max(swept.min.z, r.min.z - q.margin)};
      swept.max = {std::min(swept.max.x, r.max.x + q.margin),
                   std::min(swept.max.y, r.max.y + q.margin),
                   std::min(swept.max.z, r.max.z + q.margin)};
      if (swept.min.x > swept.max.x || swept.min.y > swept.max.y || swept.min.z > swept.max.z)
        continue;
      PixelRect px;
      if (!ScreenBox(swept, q.view_projection, q.viewport, px)) {
        out.shadowed.clear();
        return WholeViewport(q, out);
      }
      if (px.width <= 0 || px.height <= 0) continue;
      const int c0 = (px.x - q.viewport.x) / tile, c1 = (px.x + px.width - 1 - q.viewport.x) / tile;
      const int r0 = (px.y - q.viewport.y) / tile,
                r1 = (px.y + px.height - 1 - q.viewport.y) / tile;
      for (int row = r0; row <= r1; ++row)
        std::fill(scratch.begin() + row * cols + c0, scratch.begin() + row * cols + c1 + 1, 1);
    }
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
