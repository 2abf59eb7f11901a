/*
 * Chooses between a shared material and a private copy for one renderer, and keeps the renderer's
 * entry in the draw registry in step with its enabled state.
 */
#include "engine/effects/mesh_renderer.h"

#include "engine/loop/runtime.h"
#include "engine/render/draw_registry.h"
#include "engine/scene/class_table.h"

namespace engine {

IRONSINK_COMPONENT(MeshRenderer);

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  material_ = std::move(material);
  own_.reset();
}

Color MeshRenderer::color() const {
  Material* m = material();
  return m ? m->color() : Color{};
}

void MeshRenderer::SetColor(Color color) {
  // The copy is made on the first call only; later calls recolour that same copy.
  if (!own_) own_ = material_ ? material_->Copy() : std::make_shared<Material>("(instance)");
  own_->SetColor(color);
}

void MeshRenderer::HandleEnable() {
  // The flag pairs each Add with one Remove, even when a handler is called twice.
  if (!has_runtime() || registered_) return;
  runtime().Service<DrawRegistry>().Add(this);
  registered_ = true;
}

void MeshRenderer::HandleDisable() {
  if (!registered_) return;
  registered_ = false;
  if (auto* registry = runtime().FindService<DrawRegistry>()) registry->Remove(this);
}

}  // namespace engine
