/*
 * Places a label as one textured quad: its size and wrap width go to the text cache, and the
 * picture that comes back is set in the rectangle by the label's alignment and handed to the
 * batches.
 */
#include "engine/render/internal/ui_text_quad.h"

#include <cmath>

#include "engine/render/internal/text_cache.h"
#include "engine/render/internal/ui_batches.h"
#include "engine/scene/node.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

namespace engine {
namespace {

TextLineAlign LineAlign(TextAlignment a) {
  switch (static_cast<int>(a) % 3) {
    case 1:
      return TextLineAlign::kCenter;
    case 2:
      return TextLineAlign::kRight;
    default:
      return TextLineAlign::kLeft;
  }
}

}  // namespace

bool AddTextQuad(const UiText& label, const std::string& shown, TextCache& text,
                 UiBatches& batches) {
  UiRect* rect = label.rect();
  if (!rect || shown.empty()) return false;
  Rect px = rect->PixelRect();
  float scale = std::fabs(label.node().lossy_scale().y);
  // A font size of 20 at a vertical scale of -1.5 asks for 30 pixels; the sign is dropped.
  int pixel_size = static_cast<int>(std::lround(label.font_size_ * scale));
  if (pixel_size <= 0) return false;
  int wrap = px.width > 1 ? static_cast<int>(px.width) : 0;
  const TextImage* image = text.Get(shown, pixel_size, wrap, LineAlign(label.alignment_));
  if (!image) return false;
  int a = static_cast<int>(label.alignment_);
  // Alignment 5 gives column 2 and row 1: against the right edge, centred in height. Row 0 hangs
  // from `y_max()`, as y grows upwards.
  int column = a % 3, row = a / 3;
  float w = static_cast<float>(image->width), h = static_cast<float>(image->height);
  float x = column == 0 ? px.x : column == 1 ? px.x + (px.width - w) * 0.5f : px.x_max() - w;
  float y = row == 0 ? px.y_max() - h : row == 1 ? px.y + (px.height - h) * 0.5f : px.y;
  // The picture's size is whole, so rounding this corner puts the opposite one on whole pixels
  // too.
  x = std::round(x);
  y = std::round(y);
  batches.AddQuad(image->texture, {x, y}, {x + w, y + h}, label.color_);
  return true;
}

}  // namespace engine
