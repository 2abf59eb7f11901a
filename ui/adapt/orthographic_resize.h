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

  engine::Node* size = nullptr;
  engine::Camera* target_camera = nullptr;  // null: the camera on this node
  float aspect = 0;
  float maxAspect = 0.55f;

  // The orthographic size for the current screen (a z of 1 without `size`); sets `aspect`.
  float CalcSize();

  void HandleFirstFrame();
  void HandleLateFrame();

  static void Describe(engine::ClassBuilder<OrthographicResize>& c) {
    c.Field("size", &OrthographicResize::size);
    c.Field("target_camera", &OrthographicResize::target_camera);
    c.Field("maxAspect", &OrthographicResize::maxAspect);
  }
};
