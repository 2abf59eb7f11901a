/*
 * Keeps the light in the draw registry from enable to disable, with registered_ pairing the two so
 * that a repeated call does nothing.
 */
#include "engine/render/directional_light.h"

#include "engine/loop/runtime.h"
#include "engine/render/draw_registry.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"

namespace engine {

Vec3 DirectionalLight::direction() const {
  return node().forward();
}

void DirectionalLight::HandleEnable() {
  if (!has_runtime() || registered_) return;
  runtime().Service<DrawRegistry>().Add(this);
  registered_ = true;
}

void DirectionalLight::HandleDisable() {
  if (!registered_) return;
  registered_ = false;
  // Unlike the enable path, this accepts that the registry may be absent.
  if (auto* registry = runtime().FindService<DrawRegistry>()) registry->Remove(this);
}

IRONSINK_COMPONENT(DirectionalLight);

}  // namespace engine
