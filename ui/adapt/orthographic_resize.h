// Keeps the horizontal extent of a 9:16 design on an orthographic camera: the orthographic
// size grows on screens taller than 9:16; screens wider than maxAspect are treated as
// maxAspect. The design half-height is the z of the local scale of the reference node `size`.
#pragma once

#include "engine/scene/component.h"

namespace engine {
class Camera;
class Node;
}  // namespace engine

class OrthographicResize : public engine::Component {
 public:
  static constexpr float kDesignAspect = 0.5625f;  // 9 / 16
  static constexpr float kTolerance = 0.0001f;

  engine::NodeRef size;
  engine::ComponentRef<engine::Camera> target_camera;  // empty: the camera on this node
  float aspect = 0;
  float maxAspect = 0.55f;

  // The orthographic size for the current screen (a z of 1 without `size`); sets `aspect`.
  float CalcSize();

  void HandleFirstFrame();
  void HandleLateFrame();

  static void Describe(engine::ClassBuilder<OrthographicResize>& c);

 private:
  // The target camera, or this node's camera (kept as the target) when there is none.
  engine::Camera* Target();
};
