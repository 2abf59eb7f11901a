/*
 * Each setter stores its value as given and reports the change; negative sizes and too short
 * heights are evened out when the shape is built.
 */
#include "engine/physics/capsule_collider.h"

#include "engine/scene/class_table.h"

namespace engine {

void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}
void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
  direction_ = axis;
  ShapeChanged();
}

}  // namespace engine

IRONSINK_COMPONENT(engine::CapsuleCollider);
