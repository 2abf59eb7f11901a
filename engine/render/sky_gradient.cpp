/*
 * Adds the gradient to the draw registry on enable and takes it out on disable, with `registered_`
 * keeping the two calls paired.
 */
#include "engine/render/sky_gradient.h"

#include "engine/loop/runtime.h"
#include "engine/render/draw_registry.h"
#include "engine/scene/class_table.h"

namespace engine {

void SkyGradient::HandleEnable() {
  if (!has_runtime() || registered_) return;
  runtime().Service<DrawRegistry>().Add(this);
  registered_ = true;
}

void SkyGradient::HandleDisable() {
  if (!registered_) return;
  registered_ = false;
  // Looked up without insisting: there may be no registry to leave.
  if (auto* registry = runtime().FindService<DrawRegistry>()) registry->Remove(this);
}

IRONSINK_COMPONENT(SkyGradient);

}  // namespace engine
