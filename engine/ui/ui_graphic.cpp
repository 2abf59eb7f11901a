/*
 * Gives graphics their hit checks, their default quad and their place in the draw registry. The
 * geometry comes from the UiRect on the same node; without one a graphic takes no hits and the
 * default mesh is empty. The registered_ flag pairs each removal with an earlier add.
 */
#include "engine/ui/ui_graphic.h"

#include "engine/loop/runtime.h"
#include "engine/render/draw_registry.h"
#include "engine/scene/node.h"
#include "engine/ui/ui_rect.h"

namespace engine {

UiRect* UiGraphic::rect() const {
  return node().Get<UiRect>();
}

bool UiGraphic::TakesHits() const {
  return takes_hits_ && is_active_and_enabled() && rect() != nullptr;
}

bool UiGraphic::Contains(Vec2 pixel) const {
  UiRect* r = rect();
  return r && r->PixelRect().Contains(pixel);
}

void UiGraphic::BuildMesh(UiMesh& mesh) const {
  mesh.Clear();
  UiRect* r = rect();
  if (!r) return;
  Rect local = r->LocalRect();
  mesh.AddQuad(local.min(), local.max(), color_);
}

void UiGraphic::HandleEnable() {
  // The flag keeps a repeated enable from adding the graphic twice.
  if (!has_runtime() || registered_) return;
  runtime().Service<DrawRegistry>().Add(this);
  registered_ = true;
}

void UiGraphic::HandleDisable() {
  if (!registered_) return;
  registered_ = false;
  if (auto* registry = runtime().FindService<DrawRegistry>()) registry->Remove(this);
}

}  // namespace engine
