/*
 * Maps the node's world position onto the flat outline at a physics step, (3, 0, 5) becoming (3,
 * 5, 0), and does nothing while the node is unchanged.
 */
#include "hole/hole_collider_reposition.h"

#include "engine/physics/polygon_collider_2d.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"

void HoleColliderReposition::HandlePhysicsStep() {
  if (!node().changed()) return;
  // Clearing the flag lets later steps return early until the node changes again.
  node().ClearChanged();
  engine::PolygonCollider2D* collider = Resolve(_collider);
  if (!collider) return;
  engine::Vec3 own = node().position();
  collider->node().SetPosition({own.x, own.z, 0});
}

void HoleColliderReposition::Describe(engine::ClassBuilder<HoleColliderReposition>& c) {
  c.Field("_collider", &HoleColliderReposition::_collider);
}

IRONSINK_COMPONENT(HoleColliderReposition);
