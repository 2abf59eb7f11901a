// A sphere collider of `radius_` around `center_`.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  Kind kind() const override { return Kind::kSphere; }
  float radius() const { return radius_; }
  void SetRadius(float radius);

  static void Describe(ClassBuilder<SphereCollider>& c) {
    DescribeBase(c);
    c.Field("radius_", &SphereCollider::radius_);
  }

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
