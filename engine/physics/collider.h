// The base of every 3D collider: a shape on a node, solid or a trigger. A collider on a node
// with a rigid body moves with that body; without one it is static and follows its node
// whenever the node moves. Deactivating the node or disabling the collider takes it out of
// the physics world; the reverse puts it back.
#pragma once

#include "engine/math/vector.h"
#include "engine/scene/component.h"

namespace engine {

class PhysicsWorld;

class Collider : public Component {
 public:
  enum class Kind { kBox, kSphere, kCapsule, kMesh };

  ~Collider() override;
  virtual Kind kind() const = 0;

  // A trigger reports entries and exits instead of colliding.
  bool is_trigger() const { return is_trigger_; }
  void SetTrigger(bool trigger);
  // The shape's centre in the node's local space.
  Vec3 center() const { return center_; }
  void SetCenter(Vec3 center);

  // Whether this collider is in a physics world now.
  bool in_world() const { return in_world_; }

  void HandleEnable();
  void HandleDisable();

  template <class T>
  static void DescribeBase(ClassBuilder<T>& c) {
    c.Field("is_trigger_", &Collider::is_trigger_);
    c.Field("center_", &Collider::center_);
  }

 protected:
  // Tells the world that the shape's description changed, so it builds it again.
  void ShapeChanged();

  bool is_trigger_ = false;
  Vec3 center_{};

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;  // the world that knows this collider, if any
  bool in_world_ = false;
};

}  // namespace engine
