/*
 * Stores a body's settings and passes them on while the body is in a physics world. Most setters
 * save the value and then call Changed, which has the node's objects built again; velocity goes
 * straight to the simulated body instead. Enabling joins the world and disabling leaves it, and it
 * is the world that sets world_ and in_world_.
 */
#include "engine/physics/rigid_body.h"

#include <cmath>
#include <string>

#include "engine/loop/runtime.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/class_table.h"

namespace engine {

namespace {
// Returns a reference so the setters can write through it; an axis other than 0 or 1 means z.
bool& LockOf(bool& x, bool& y, bool& z, int axis) {
  return axis == 0 ? x : axis == 1 ? y : z;
}
bool AllFinite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

RigidBody::~RigidBody() {
  // Tests world_ alone, since a disabled body still has the pointer.
  if (world_) world_->Forget(*this);
}

void RigidBody::SetMass(float mass) {
  mass_ = mass;
  Changed();
}
void RigidBody::SetUseGravity(bool on) {
  if (on == use_gravity_) return;
  use_gravity_ = on;
  Changed();
}
void RigidBody::SetKinematic(bool on) {
  // An unchanged value returns early and spares a rebuild.
  if (on == is_kinematic_) return;
  is_kinematic_ = on;
  Changed();
}

bool RigidBody::position_locked(int axis) const {
  return axis == 0 ? lock_position_x_ : axis == 1 ? lock_position_y_ : lock_position_z_;
}
bool RigidBody::rotation_locked(int axis) const {
  return axis == 0 ? lock_rotation_x_ : axis == 1 ? lock_rotation_y_ : lock_rotation_z_;
}
void RigidBody::SetPositionLock(int axis, bool locked) {
  LockOf(lock_position_x_, lock_position_y_, lock_position_z_, axis) = locked;
  Changed();
}
void RigidBody::SetRotationLock(int axis, bool locked) {
  LockOf(lock_rotation_x_, lock_rotation_y_, lock_rotation_z_, axis) = locked;
  Changed();
}

Vec3 RigidBody::velocity() const {
  if (in_world_ && world_) return world_->VelocityOf(*this);
  return velocity_;
}

void RigidBody::SetVelocity(Vec3 v) {
  if (!AllFinite(v)) {
    if (has_runtime())
      runtime().log().Warning("physics: \"" + node().Path() +
                              "\": refused a rigid body velocity that is not a finite number");
    return;
  }
  // Kept even outside the world, where velocity() returns it.
  velocity_ = v;
  if (in_world_ && world_) world_->SetVelocityOf(*this, v);
}

Vec3 RigidBody::angular_velocity() const {
  if (in_world_ && world_) return world_->AngularVelocityOf(*this);
  // No angular velocity is stored here, so outside the world it reads as zero.
  return {};
}

bool RigidBody::sleeping() const {
  return in_world_ && world_ && world_->IsSleeping(*this);
}

void RigidBody::WakeUp() {
  if (in_world_ && world_) world_->WakeUp(*this);
}

void RigidBody::HandleEnable() {
  if (!has_runtime()) return;
  runtime().System<PhysicsWorld>().Add(*this);
}

void RigidBody::HandleDisable() {
  if (in_world_ && world_) world_->Remove(*this);
}

void RigidBody::Changed() {
  // Outside the world the stored setting is enough, as Add builds the body later.
  if (in_world_ && world_) world_->Rebuild(*this);
}

}  // namespace engine

IRONSINK_COMPONENT(engine::RigidBody);
