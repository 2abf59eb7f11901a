// A rigid body: makes the colliders on its own node move under the simulation (or, when
// kinematic, follow the node as it is moved). Locks keep chosen axes of position and rotation
// as they are, so a body can slide over the ground without tipping.
#pragma once

#include "engine/math/vector.h"
#include "engine/scene/component.h"

namespace engine {

class PhysicsWorld;

class RigidBody : public Component {
 public:
  ~RigidBody() override;

  float mass() const { return mass_; }
  void SetMass(float mass);
  bool use_gravity() const { return use_gravity_; }
  void SetUseGravity(bool on);
  bool is_kinematic() const { return is_kinematic_; }
  void SetKinematic(bool on);

  // Locks per world axis (0 x, 1 y, 2 z).
  bool position_locked(int axis) const;
  bool rotation_locked(int axis) const;
  void SetPositionLock(int axis, bool locked);
  void SetRotationLock(int axis, bool locked);

  // World velocity in units per second. A velocity with a NaN or an infinite part is refused
  // with a warning and the body keeps the one it had.
  Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 angular_velocity() const;  // radians per second, world axes

  // True while the simulation lets the body rest without computing it.
  bool sleeping() const;
  void WakeUp();

  bool in_world() const { return in_world_; }

  void HandleEnable();
  void HandleDisable();

  static void Describe(ClassBuilder<RigidBody>& c) {
    c.Field("mass_", &RigidBody::mass_);
    c.Field("drag_", &RigidBody::drag_);
    c.Field("angular_drag_", &RigidBody::angular_drag_);
    c.Field("use_gravity_", &RigidBody::use_gravity_);
    c.Field("is_kinematic_", &RigidBody::is_kinematic_);
    c.Field("lock_position_x_", &RigidBody::lock_position_x_);
    c.Field("lock_position_y_", &RigidBody::lock_position_y_);
    c.Field("lock_position_z_", &RigidBody::lock_position_z_);
    c.Field("lock_rotation_x_", &RigidBody::lock_rotation_x_);
    c.Field("lock_rotation_y_", &RigidBody::lock_rotation_y_);
    c.Field("lock_rotation_z_", &RigidBody::lock_rotation_z_);
  }

  float drag() const { return drag_; }
  float angular_drag() const { return angular_drag_; }

 private:
  friend class PhysicsWorld;
  void Changed();

  float mass_ = 1;
  float drag_ = 0;
  float angular_drag_ = 0.05f;
  bool use_gravity_ = true;
  bool is_kinematic_ = false;
  bool lock_position_x_ = false, lock_position_y_ = false, lock_position_z_ = false;
  bool lock_rotation_x_ = false, lock_rotation_y_ = false, lock_rotation_z_ = false;

  Vec3 velocity_{};  // kept while the body is out of the world
  PhysicsWorld* world_ = nullptr;
  bool in_world_ = false;
};

}  // namespace engine
