// The background behind a scene: a gradient from `bottom_` at the foot of the view to `top_` at
// its head, starting at `horizon_` (0 to 1 of the view's height, below it only `bottom_`).
// The renderer paints the first enabled one behind the first camera; without one the first
// camera clears to the background colour.
//
// Content: {"type": "SkyGradient", "bottom_": [0.95, 0.86, 0.74, 1], "top_": [0.4, 0.66, 0.95, 1],
//           "horizon_": 0.2}
#pragma once

#include "engine/math/vector.h"
#include "engine/scene/component.h"

namespace engine {

class SkyGradient : public Component {
 public:
  Color bottom_{0.95f, 0.86f, 0.74f, 1};
  Color top_{0.4f, 0.66f, 0.95f, 1};
  float horizon_ = 0;

  // Joins the renderer's draw registry while enabled on an active node.
  void HandleEnable();
  void HandleDisable();

  static void Describe(ClassBuilder<SkyGradient>& c) {
    c.Field("bottom_", &SkyGradient::bottom_);
    c.Field("top_", &SkyGradient::top_);
    c.Field("horizon_", &SkyGradient::horizon_);
  }

 private:
  bool registered_ = false;
};

}  // namespace engine
