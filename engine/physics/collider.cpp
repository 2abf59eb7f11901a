/*
 * Puts a collider into the physics world on enable, takes it out on disable, and passes on edits
 * only while it is in.
 */
#include "engine/physics/collider.h"

#include "engine/loop/runtime.h"
#include "engine/physics/physics_world.h"

namespace engine {

// Tests world_ alone, so a collider already out of the simulation is forgotten too.
Collider::~Collider() {
  if (world_) world_->Forget(*this);
}

void Collider::SetTrigger(bool trigger) {
  if (trigger == is_trigger_) return;
  is_trigger_ = trigger;
  ShapeChanged();
}

void Collider::SetCenter(Vec3 center) {
  center_ = center;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (in_world_ && world_) world_->Rebuild(*this);
}

void Collider::HandleEnable() {
  if (!has_runtime()) return;
  runtime().System<PhysicsWorld>().Add(*this);
}

void Collider::HandleDisable() {
  if (in_world_ && world_) world_->Remove(*this);
}

}  // namespace engine
