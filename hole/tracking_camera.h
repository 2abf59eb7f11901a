// Keeps its node (typically a camera) at `offset` from `target`, late in every frame, so it
// follows a target that moved in the same frame. Its rotation is left alone.
#pragma once

#include "engine/math/vector.h"
#include "engine/scene/component.h"

namespace engine {
class Node;
}

class TrackingCamera : public engine::Component {
 public:
  engine::NodeRef target;
  engine::Vec3 offset{0, 6.51f, -7.69f};

  void HandleLateFrame();

  static void Describe(engine::ClassBuilder<TrackingCamera>& c) {
    c.Field("target", &TrackingCamera::target);
    c.Field("offset", &TrackingCamera::offset);
  }
};
