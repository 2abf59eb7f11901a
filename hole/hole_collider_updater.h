// Rebuilds the holed ground's mesh whenever the hole moves or changes size, from two flat
// outlines that mirror the ground and the hole (world x on the outline's x, world z on its y).
// Two meshes take turns: the new ground is built into the one the collider let go of the step
// before (when nothing else holds it), so a step allocates nothing once both are built.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/vector.h"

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

  engine::NodeRef holeTransform;                                             // editor
  engine::ComponentRef<engine::PolygonCollider2D> holeSimulate2DCollider;    // editor
  engine::ComponentRef<engine::PolygonCollider2D> groundSimulate2DCollider;  // editor
  engine::ComponentRef<engine::MeshCollider> groundCollider;                 // editor
  std::shared_ptr<engine::Mesh> _groundColliderMesh;
  std::shared_ptr<engine::Mesh> _spareGroundMesh;  // the one the collider held before
  std::vector<engine::Vec2> _holePath;             // the hole's world path being written
  engine::NodeRef _holeSimulateTransform;

  static void Describe(engine::ClassBuilder<HoleColliderUpdater>& c);
};
