#include "hole/hole_collider_updater.h"

#include "engine/loop/runtime.h"
#include "engine/mesh/mesh.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"

void HoleColliderUpdater::HandleFirstFrame() {
  // The physics step returns early until this reference is set.
  if (auto* outline = Resolve(holeSimulate2DCollider)) _holeSimulateTransform = &outline->node();
}

void HoleColliderUpdater::HandlePhysicsStep() {
  engine::Node* hole_node = Resolve(holeTransform);
  engine::Node* simulated = Resolve(_holeSimulateTransform);
  if (!hole_node || !simulated) return;
  if (!hole_node->changed()) return;
  hole_node->ClearChanged();
  engine::Vec3 hole = hole_node->position();
  engine::Vec3 scale = hole_node->local_scale();
  // A hole at (3, 0, 5) with scale (2, 1, 2) puts the outline at (3, 5, 0) with scale (2, 2, 1).
  simulated->SetPosition({hole.x, hole.z, 0});
  simulated->SetLocalScale({scale.x, scale.z, 1});
  UpdateSimulateColliders();
  UpdateGroundCollider();
}

void HoleColliderUpdater::UpdateSimulateColliders() {
  auto* hole_outline = Resolve(holeSimulate2DCollider);
  auto* ground_outline = Resolve(groundSimulate2DCollider);
  if (!hole_outline || !ground_outline) return;
  hole_outline->WorldPathInto(0, _holePath);
  ground_outline->SetPathCount(2);
  ground_outline->SwapPath(1, _holePath);  // the old path's buffer is the next one's
}

void HoleColliderUpdater::UpdateGroundCollider() {
  auto* ground_outline = Resolve(groundSimulate2DCollider);
  auto* ground = Resolve(groundCollider);
  if (!ground_outline || !ground) return;
  // A mesh someone else still holds (a caller keeping the ground it read) is never written.
  std::shared_ptr<engine::Mesh> mesh = std::move(_spareGroundMesh);
  if (!mesh || mesh.use_count() != 1) mesh = std::make_shared<engine::Mesh>();
  // An outline the mesh builder refuses (it logged why) would leave the objects near the hole
  // standing on nothing: the last good ground stays instead.
  if (!runtime().System<engine::PhysicsWorld>().CreateMeshInto(*ground_outline, *mesh) ||
      mesh->empty()) {
    _spareGroundMesh = std::move(mesh);
    return;
  }
  _spareGroundMesh = std::move(_groundColliderMesh);
  _groundColliderMesh = std::move(mesh);
  ground->SetSharedMesh(_groundColliderMesh);
}

void HoleColliderUpdater::Describe(engine::ClassBuilder<HoleColliderUpdater>& c) {
  c.Field("holeTransform", &HoleColliderUpdater::holeTransform);
  c.Field("holeSimulate2DCollider", &HoleColliderUpdater::holeSimulate2DCollider);
  c.Field("groundSimulate2DCollider", &HoleColliderUpdater::groundSimulate2DCollider);
  c.Field("groundCollider", &HoleColliderUpdater::groundCollider);
}

IRONSINK_COMPONENT(HoleColliderUpdater);
