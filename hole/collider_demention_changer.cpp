/*
 * Chooses which of two ground colliders an object on the fall layer touches, by setting ignore
 * flags for pairs of colliders in the physics world. The first frame puts all such objects on the
 * plain ground, trigger entry swaps one to the holed ground, and trigger exit swaps it back.
 */
#include "hole/collider_demention_changer.h"

#include "engine/loop/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"

bool ColliderDementionChanger::IsFallObject(const engine::Collider& c) const {
  return c.node().layer() == runtime().project().LayerByName(kFallObjectLayer);
}

// The flag means "ignore": false turns contact with the plain ground on, true turns contact with
// the holed ground off. Each ground is resolved on its own, so one missing reference does not stop
// the other flag from being set.
void ColliderDementionChanger::StandOnPlainGround(engine::Collider& c) {
  auto& world = runtime().System<engine::PhysicsWorld>();
  if (engine::Collider* plain = Resolve(groundDefaultCollider))
    world.IgnoreCollision(c, *plain, false);
  if (engine::Collider* holed = Resolve(groundHoledCollider))
    world.IgnoreCollision(c, *holed, true);
}

void ColliderDementionChanger::StandOnHoledGround(engine::Collider& c) {
  auto& world = runtime().System<engine::PhysicsWorld>();
  if (engine::Collider* plain = Resolve(groundDefaultCollider))
    world.IgnoreCollision(c, *plain, true);
  if (engine::Collider* holed = Resolve(groundHoledCollider))
    world.IgnoreCollision(c, *holed, false);
}

void ColliderDementionChanger::AllFallObjectsIgnoreHoledCollider() {
  // Inactive objects are set up here as well, because nothing in this component does it when they
  // are activated later.
  for (engine::Collider* c : runtime().scene().FindAll<engine::Collider>(true))
    if (IsFallObject(*c)) StandOnPlainGround(*c);
}

void ColliderDementionChanger::HandleTriggerEntry(engine::Collider& other) {
  if (IsFallObject(other)) StandOnHoledGround(other);
}

void ColliderDementionChanger::HandleTriggerExit(engine::Collider& other) {
  if (IsFallObject(other)) StandOnPlainGround(other);
}

void ColliderDementionChanger::Describe(engine::ClassBuilder<ColliderDementionChanger>& c) {
  c.Field("groundDefaultCollider", &ColliderDementionChanger::groundDefaultCollider);
  c.Field("groundHoledCollider", &ColliderDementionChanger::groundHoledCollider);
}

IRONSINK_COMPONENT(ColliderDementionChanger);
