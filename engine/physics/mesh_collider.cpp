/*
 * Stores the new mesh before reporting the shape change, even when the pointer is unchanged.
 */
#include "engine/physics/mesh_collider.h"

#include "engine/scene/class_table.h"

namespace engine {

void MeshCollider::SetSharedMesh(std::shared_ptr<const Mesh> mesh) {
  mesh_ = std::move(mesh);
  ShapeChanged();
}

}  // namespace engine

IRONSINK_COMPONENT(engine::MeshCollider);
