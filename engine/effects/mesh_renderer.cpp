#include "engine/effects/mesh_renderer.h"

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
  if (!own_) own_ = material_ ? material_->Copy() : std::make_shared<Material>("(instance)");
  own_->SetColor(color);
}

}  // namespace engine
