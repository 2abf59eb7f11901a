/*
 * Builds an image's mesh, cutting the rectangle and its texture coordinates by the same fraction
 * so that a partial fill crops the picture instead of squeezing it. A whole image goes to the base
 * class; the other styles emit a cropped quad or a triangle fan. With no layout rectangle or a
 * zero fill the mesh stays empty.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/class_table.h"
#include "engine/ui/ui_rect.h"

namespace engine {

float Image::fill_amount() const {
  // Clamping lets NaN through, so non-finite values are caught first; infinity therefore gives 0,
  // not 1.
  return std::isfinite(fill_amount_) ? std::clamp(fill_amount_, 0.0f, 1.0f) : 0.0f;
}

void Image::SetFillAmount(float amount) {
  fill_amount_ = amount;
  fill_amount_ = fill_amount();
}

void Image::BuildMesh(UiMesh& mesh) const {
  if (fill_style_ == FillStyle::kWhole) {
    UiGraphic::BuildMesh(mesh);
    return;
  }
  mesh.Clear();
  UiRect* r = rect();
  float fill = fill_amount();
  if (!r || fill <= 0) return;
  Rect local = r->LocalRect();
  Vec2 lo = local.min(), hi = local.max();
  Vec2 uv_lo{0, 0}, uv_hi{1, 1};
  switch (fill_style_) {
    case FillStyle::kAcross:
      if (!fill_from_end_) {
        // With a left edge at -100, a width of 200 and a fill of 0.25, the right edge moves to -50
        // and u ends at 0.25.
        hi.x = lo.x + local.width * fill;
        uv_hi.x = fill;
      } else {
        lo.x = hi.x - local.width * fill;
        uv_lo.x = 1 - fill;
      }
      mesh.AddQuad(lo, hi, color_, uv_lo, uv_hi);
      return;
    case FillStyle::kUp:
      if (!fill_from_end_) {
        hi.y = lo.y + local.height * fill;
        uv_hi.y = fill;
      } else {
        lo.y = hi.y - local.height * fill;
        uv_lo.y = 1 - fill;
      }
      mesh.AddQuad(lo, hi, color_, uv_lo, uv_hi);
      return;
    case FillStyle::kWhole:
      break;
    case FillStyle::kSweep: {
      // A fan from the centre, clockwise from the top, its rim on the ellipse inside the
      // rectangle.
      const int segments = std::max(1, static_cast<int>(std::ceil(fill * 32)));
      Vec2 c = local.center();
      Vec2 half = local.size() * 0.5f;
      auto uv = [&](Vec2 p) {
        return Vec2{local.width > 0 ? (p.x - lo.x) / local.width : 0,
                    local.height > 0 ? (p.y - lo.y) / local.height : 0};
      };
      std::uint32_t centre = mesh.AddVertex(c, color_, {0.5f, 0.5f});
      std::uint32_t prev = 0;
      // The rim has one vertex more than there are segments: a fill of 0.25 makes 8 segments, 9
      // rim vertices and 8 triangles.
      for (int i = 0; i <= segments; ++i) {
        float angle = 2 * std::numbers::pi_v<float> * fill * i / segments;
        // Sine on x and cosine on y start the angle at the top and turn it clockwise.
        Vec2 p{c.x + std::sin(angle) * half.x, c.y + std::cos(angle) * half.y};
        std::uint32_t v = mesh.AddVertex(p, color_, uv(p));
        if (i > 0) mesh.AddTriangle(centre, prev, v);
        prev = v;
      }
      return;
    }
  }
  // A style number outside the named ones ends up here and draws the whole rectangle.
  UiGraphic::BuildMesh(mesh);
}

IRONSINK_COMPONENT(Image);

}  // namespace engine
