// How a root canvas scales its contents to the screen: at a constant pixel size (a fixed scale
// factor) or with the screen size, against a reference resolution, matching the width (0), the
// height (1) or a blend between them in log space.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"
#include "engine/scene/component.h"

namespace engine {

enum class CanvasScaleMode : std::int32_t {
  kFixedScale = 0,
  kScaleWithScreen = 1,
};

class CanvasScaler : public Component {
 public:
  CanvasScaleMode scale_mode_ = CanvasScaleMode::kFixedScale;
  float scale_factor_ = 1;  // constant pixel size
  Vec2 reference_resolution_{800, 600};
  float match_width_or_height_ = 0;  // 0 width ... 1 height

  // Canvas units to pixels on a screen of `screen_size`. Never 0 or negative: a broken
  // setting falls back to 1.
  float ScaleFor(Vec2 screen_size) const;

  static void Describe(ClassBuilder<CanvasScaler>& c) {
    c.Field("scale_mode_", &CanvasScaler::scale_mode_);
    c.Field("scale_factor_", &CanvasScaler::scale_factor_);
    c.Field("reference_resolution_", &CanvasScaler::reference_resolution_);
    c.Field("match_width_or_height_", &CanvasScaler::match_width_or_height_);
  }
};

}  // namespace engine
