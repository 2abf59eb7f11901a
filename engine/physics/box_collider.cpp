#include "engine/physics/box_collider.h"

namespace engine {

void BoxCollider::SetSize(Vec3 size) {
  size_ = size;
  ShapeChanged();
}

}  // namespace engine

IRONSINK_COMPONENT(engine::BoxCollider);
