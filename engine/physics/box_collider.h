// A box collider: `size_` along the node's local axes, around `center_`.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  Kind kind() const override { return Kind::kBox; }
  Vec3 size() const { return size_; }
  void SetSize(Vec3 size);

  static void Describe(ClassBuilder<BoxCollider>& c) {
    DescribeBase(c);
    c.Field("size_", &BoxCollider::size_);
  }

 private:
  Vec3 size_ = Vec3::One();
};

}  // namespace engine
