// Keeps a flat outline under its own node as the node moves (world x and z onto the
// outline's x and y); the scale is not followed.
#pragma once

#include "engine/scene/component.h"

namespace engine {
class PolygonCollider2D;
}

class HoleColliderReposition : public engine::Component {
 public:
  void HandlePhysicsStep();

  engine::ComponentRef<engine::PolygonCollider2D> _collider;  // editor

  static void Describe(engine::ClassBuilder<HoleColliderReposition>& c);
};
