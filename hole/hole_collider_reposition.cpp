#include "hole/hole_collider_reposition.h"

#include "engine/physics/polygon_collider_2d.h"
#include "engine/scene/node.h"

void HoleColliderReposition::HandlePhysicsStep() {
  if (!node().changed()) return;
  node().ClearChanged();
  if (!_collider) return;
  engine::Vec3 own = node().position();
  _collider->node().SetPosition({own.x, own.z, 0});
}

IRONSINK_COMPONENT(HoleColliderReposition);
