/*
 * Keeps a mesh holder in the draw registry while it is enabled; registered_ makes repeated calls
 * harmless.
 */
#include "engine/mesh/mesh_holder.h"

#include "engine/loop/runtime.h"
#include "engine/render/draw_registry.h"
#include "engine/scene/class_table.h"

namespace engine {

void MeshHolder::HandleEnable() {
  if (!has_runtime() || registered_) return;
  runtime().Service<DrawRegistry>().Add(this);
  registered_ = true;
}

void MeshHolder::HandleDisable() {
  if (!registered_) return;
  registered_ = false;
  // The registry may already be gone, so it is looked up without being required.
  if (auto* registry = runtime().FindService<DrawRegistry>()) registry->Remove(this);
}

}  // namespace engine

IRONSINK_COMPONENT(engine::MeshHolder);
