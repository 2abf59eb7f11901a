/*
 * Computes the factor from canvas units to pixels, falling back to 1 when the sizes or the result
 * are unusable.
 */
#include "engine/ui/canvas_scaler.h"

#include "engine/scene/class_table.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::ScaleFor(Vec2 screen) const {
  float scale = scale_factor_;
  if (scale_mode_ == CanvasScaleMode::kScaleWithScreen) {
    if (reference_resolution_.x <= 0 || reference_resolution_.y <= 0 || screen.x <= 0 ||
        screen.y <= 0)
      return 1;
    float match = std::clamp(match_width_or_height_, 0.0f, 1.0f);
    float log_w = std::log2(screen.x / reference_resolution_.x);
    float log_h = std::log2(screen.y / reference_resolution_.y);
    // Against 800x600, a 1600x600 screen has logs 1 and 0; a match of 0.5 gives 2^0.5, about 1.41.
    scale = std::exp2(log_w + (log_h - log_w) * match);
  }
  return std::isfinite(scale) && scale > 0 ? scale : 1.0f;
}

IRONSINK_COMPONENT(CanvasScaler);

}  // namespace engine
