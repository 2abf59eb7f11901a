// The sun of a scene: light travelling along its node's forward axis, with a colour, an
// intensity and the ambient share every surface gets whatever its facing. The renderer uses the
// first enabled one; a scene without one is lit from above and a little in front.
//
// With `shadows_` on, what the light meets first shades what lies behind it: a shadow map of
// `shadow_resolution_` texels square over what the camera sees; `shadow_strength_` is the share
// of the light a shadow takes away (0 to 1).
//
// Content: {"type": "DirectionalLight", "color_": [1, 0.96, 0.9, 1], "intensity_": 1,
//           "ambient_": 0.45, "shadows_": true, "shadow_strength_": 0.7,
//           "shadow_resolution_": 1024}
#pragma once

#include "engine/math/vector.h"
#include "engine/scene/component.h"

namespace engine {

class DirectionalLight : public Component {
 public:
  Color color_{1, 1, 1, 1};
  float intensity_ = 1;
  float ambient_ = 0.45f;  // 0 to 1
  bool shadows_ = false;
  float shadow_strength_ = 0.7f;  // 0 to 1
  int shadow_resolution_ = 1024;  // texels, 64 to 4096

  // The direction the light travels, in world space.
  Vec3 direction() const;

  // Joins the renderer's draw registry while enabled on an active node.
  void HandleEnable();
  void HandleDisable();

  static void Describe(ClassBuilder<DirectionalLight>& c) {
    c.Field("color_", &DirectionalLight::color_);
    c.Field("intensity_", &DirectionalLight::intensity_);
    c.Field("ambient_", &DirectionalLight::ambient_);
    c.Field("shadows_", &DirectionalLight::shadows_);
    c.Field("shadow_strength_", &DirectionalLight::shadow_strength_);
    c.Field("shadow_resolution_", &DirectionalLight::shadow_resolution_);
  }

 private:
  bool registered_ = false;
};

}  // namespace engine
