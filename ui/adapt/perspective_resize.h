// Keeps the horizontal field of view of a 9:16 design on a perspective camera: on screens
// narrower than 0.7 (width / height) the vertical field of view widens or narrows so that the
// design's width stays on screen; wider screens keep `fov`.
#pragma once

#include "engine/scene/component.h"

namespace engine {
class Camera;
}

class PerspectiveResize : public engine::Component {
 public:
  static constexpr float kDesignAspect = 0.5625f;  // 9 / 16
  static constexpr float kMaxAdaptedAspect = 0.7f;
  // Screens so tall that the design's width cannot be kept below this angle get this angle.
  static constexpr float kWidestFov = 170.0f;

  float fov = 60;
  engine::ComponentRef<engine::Camera> target_camera;  // empty: the camera on this node
  float aspect = 0;

  // The vertical field of view in degrees for the current screen; sets `aspect`.
  float CalcFov();

  void HandleFirstFrame();
  void HandleLateFrame();

  static void Describe(engine::ClassBuilder<PerspectiveResize>& c);

 private:
  // The target camera, or this node's camera (kept as the target) when there is none.
  engine::Camera* Target();
};
