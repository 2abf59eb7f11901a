#include "hole/hole_collider_updater.h"

#include "engine/loop/runtime.h"
#include "engine/mesh/mesh.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/scene/node.h"

void HoleColliderUpdater::HandleFirstFrame() {
  if (holeSimulate2DCollider) _holeSimulateTransform = &holeSimulate2DCollider->node();
}

void HoleColliderUpdater::HandlePhysicsStep() {
  if (!holeTransform || !_holeSimulateTransform) return;
  if (!holeTransform->changed()) return;
  holeTransform->ClearChanged();
  engine::Vec3 hole = holeTransform->position();
  engine::Vec3 scale = holeTransform->local_scale();
  _holeSimulateTransform->SetPosition({hole.x, hole.z, 0});
  _holeSimulateTransform->SetLocalScale({scale.x, scale.z, 1});
  UpdateSimulateColliders();
  UpdateGroundCollider();
}

void HoleColliderUpdater::UpdateSimulateColliders() {
  if (!holeSimulate2DCollider || !groundSimulate2DCollider) return;
  groundSimulate2DCollider->SetPathCount(2);
  groundSimulate2DCollider->SetPath(1, holeSimulate2DCollider->WorldPath(0));
}

void HoleColliderUpdater::UpdateGroundCollider() {
  if (!groundSimulate2DCollider || !groundCollider) return;
  std::shared_ptr<engine::Mesh> mesh =
      runtime().System<engine::PhysicsWorld>().CreateMesh(*groundSimulate2DCollider);
  // An outline the mesh builder refuses (it logged why) would leave the objects near the hole
  // standing on nothing: the last good ground stays instead.
  if (!mesh || mesh->empty()) return;
  _groundColliderMesh.reset();
  _groundColliderMesh = std::move(mesh);
  groundCollider->SetSharedMesh(_groundColliderMesh);
}

IRONSINK_COMPONENT(HoleColliderUpdater);
