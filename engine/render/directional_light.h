// The sun of a scene: light travelling along its node's forward axis, with a colour, an
// intensity and the ambient share every surface gets whatever its facing. The renderer uses the
// first enabled one; a scene without one is lit from above and a little in front.
//
// Content: {"type": "DirectionalLight", "color_": [1, 0.96, 0.9, 1], "intensity_": 1,
//           "ambient_": 0.45}
#pragma once

#include "engine/math/vector.h"
#include "engine/scene/component.h"

namespace engine {

class DirectionalLight : public Component {
 public:
  Color color_{1, 1, 1, 1};
  float intensity_ = 1;
  float ambient_ = 0.45f;  // 0 to 1

  // The direction the light travels, in world space.
  Vec3 direction() const;

  // Joins the renderer's draw registry while enabled on an active node.
  void HandleEnable();
  void HandleDisable();

  static void Describe(ClassBuilder<DirectionalLight>& c) {
    c.Field("color_", &DirectionalLight::color_);
    c.Field("intensity_", &DirectionalLight::intensity_);
    c.Field("ambient_", &DirectionalLight::ambient_);
  }

 private:
  bool registered_ = false;
};

}  // namespace engine
