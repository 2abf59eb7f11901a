/*
 * Stores a new box size, then reports the shape as changed.
 */
#include "engine/physics/box_collider.h"

#include "engine/scene/class_table.h"

namespace engine {

void BoxCollider::SetSize(Vec3 size) {
  size_ = size;
  ShapeChanged();
}

}  // namespace engine

IRONSINK_COMPONENT(engine::BoxCollider);
