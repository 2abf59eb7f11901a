/*
 * Sets the radius first and then reports the change through ShapeChanged.
 */
#include "engine/physics/sphere_collider.h"

#include "engine/scene/class_table.h"

namespace engine {

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

}  // namespace engine

IRONSINK_COMPONENT(engine::SphereCollider);
