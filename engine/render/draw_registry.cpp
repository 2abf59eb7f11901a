/*
 * Brings the registry's eight component lists into tree order for one version of the scene,
 * sharing one sorter between them.
 */
#include "engine/render/draw_registry.h"

#include "engine/effects/mesh_renderer.h"
#include "engine/effects/particle_emitter.h"
#include "engine/effects/skinned_mesh_renderer.h"
#include "engine/loop/runtime.h"
#include "engine/mesh/mesh_holder.h"
#include "engine/render/directional_light.h"
#include "engine/render/sky_gradient.h"
#include "engine/ui/ui_graphic.h"
#include "engine/view/camera.h"

namespace engine {

void DrawRegistry::Order() {
  // Read once so that each list compares with, and records, the same version; a list with no
  // additions since that version returns without sorting.
  const std::uint64_t version = runtime_.scene().structure_version();
  order_.Forget();
  mesh_renderers_.Order(order_, version);
  skinned_renderers_.Order(order_, version);
  mesh_holders_.Order(order_, version);
  particle_emitters_.Order(order_, version);
  lights_.Order(order_, version);
  cameras_.Order(order_, version);
  skies_.Order(order_, version);
  ui_graphics_.Order(order_, version);
}

}  // namespace engine
