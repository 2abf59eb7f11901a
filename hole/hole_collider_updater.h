// Rebuilds the holed ground's mesh whenever the hole moves or changes size, from two flat
// outlines that mirror the ground and the hole (world x on the outline's x, world z on its y).
#pragma once

#include <memory>

#include "engine/scene/component.h"

namespace engine {
class Mesh;
class MeshCollider;
class PolygonCollider2D;
}  // namespace engine

class HoleColliderUpdater : public engine::Component {
 public:
  void HandleFirstFrame();
  void HandlePhysicsStep();
  // Writes the hole's outline, in world space, as the ground outline's path 1.
  void UpdateSimulateColliders();
  // Builds the holed mesh from the ground outline and installs it on the ground collider.
  void UpdateGroundCollider();

  engine::Node* holeTransform = nullptr;                          // editor
  engine::PolygonCollider2D* holeSimulate2DCollider = nullptr;    // editor
  engine::PolygonCollider2D* groundSimulate2DCollider = nullptr;  // editor
  engine::MeshCollider* groundCollider = nullptr;                 // editor
  std::shared_ptr<engine::Mesh> _groundColliderMesh;
  engine::Node* _holeSimulateTransform = nullptr;

  static void Describe(engine::ClassBuilder<HoleColliderUpdater>& c) {
    c.Field("holeTransform", &HoleColliderUpdater::holeTransform);
    c.Field("holeSimulate2DCollider", &HoleColliderUpdater::holeSimulate2DCollider);
    c.Field("groundSimulate2DCollider", &HoleColliderUpdater::groundSimulate2DCollider);
    c.Field("groundCollider", &HoleColliderUpdater::groundCollider);
  }
};
