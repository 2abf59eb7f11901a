// Letterboxes or pillarboxes the camera on its node to a fixed aspect ratio (width aspect_.x
// to height aspect_.y, e.g. 9 and 16), centred on the screen, every frame.
#pragma once

#include "engine/math/vector.h"
#include "engine/scene/component.h"

namespace engine {
class Camera;
}

class AcpectKeeper : public engine::Component {
 public:
  engine::Vec2 aspect_{9, 16};
  engine::ComponentRef<engine::Camera> camera_;

  void HandleFirstFrame();
  void HandleFrame();

  static void Describe(engine::ClassBuilder<AcpectKeeper>& c) {
    c.Field("aspect_", &AcpectKeeper::aspect_);
  }
};
