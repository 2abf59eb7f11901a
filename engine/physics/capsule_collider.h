// A capsule collider: `height_` from end to end (caps included) along the local axis
// `direction_` (0 x, 1 y, 2 z), `radius_` thick, around `center_`.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider : public Collider {
 public:
  Kind kind() const override { return Kind::kCapsule; }
  float radius() const { return radius_; }
  float height() const { return height_; }
  int direction() const { return direction_; }
  void SetRadius(float radius);
  void SetHeight(float height);
  void SetDirection(int axis);

  static void Describe(ClassBuilder<CapsuleCollider>& c) {
    DescribeBase(c);
    c.Field("radius_", &CapsuleCollider::radius_);
    c.Field("height_", &CapsuleCollider::height_);
    c.Field("direction_", &CapsuleCollider::direction_);
  }

 private:
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

}  // namespace engine
