// The renderer's draw registry, a service with no per-frame work of its own: every component the
// renderer draws or draws with (mesh renderers, skinned mesh renderers, held meshes, particle
// emitters, directional lights, cameras, sky gradients, UI graphics), kept from its enable handler
// to its disable handler, which also runs when it is destroyed. So a frame reads these lists
// instead of walking the scene.
//
// Each class joins from HandleEnable and leaves from HandleDisable:
//   runtime().Service<DrawRegistry>().Add(this);
//   if (auto* r = runtime().FindService<DrawRegistry>()) r->Remove(this);
// Order() puts the lists in tree order (Scene::FindAll's); the renderer calls it at the start
// of every frame. Between a change and the next Order() the lists may be out of order.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/tree_order.h"

namespace engine {

class Camera;
class DirectionalLight;
class MeshHolder;
class MeshRenderer;
class ParticleEmitter;
class Runtime;
class SkinnedMeshRenderer;
class SkyGradient;
class UiGraphic;

class DrawRegistry {
 public:
  explicit DrawRegistry(Runtime& runtime) : runtime_(runtime) {}

  void Add(MeshRenderer* c) { mesh_renderers_.Add(c); }
  void Remove(MeshRenderer* c) { mesh_renderers_.Remove(c); }
  void Add(SkinnedMeshRenderer* c) { skinned_renderers_.Add(c); }
  void Remove(SkinnedMeshRenderer* c) { skinned_renderers_.Remove(c); }
  void Add(MeshHolder* c) { mesh_holders_.Add(c); }
  void Remove(MeshHolder* c) { mesh_holders_.Remove(c); }
  void Add(ParticleEmitter* c) { particle_emitters_.Add(c); }
  void Remove(ParticleEmitter* c) { particle_emitters_.Remove(c); }
  void Add(DirectionalLight* c) { lights_.Add(c); }
  void Remove(DirectionalLight* c) { lights_.Remove(c); }
  void Add(Camera* c) { cameras_.Add(c); }
  void Remove(Camera* c) { cameras_.Remove(c); }
  void Add(SkyGradient* c) { skies_.Add(c); }
  void Remove(SkyGradient* c) { skies_.Remove(c); }
  void Add(UiGraphic* c) { ui_graphics_.Add(c); }
  void Remove(UiGraphic* c) { ui_graphics_.Remove(c); }

  // Puts every list that gained a member since, or all of them after a change of the tree's
  // shape (Scene::structure_version), back in tree order.
  void Order();

  const std::vector<MeshRenderer*>& mesh_renderers() const { return mesh_renderers_.items(); }
  const std::vector<SkinnedMeshRenderer*>& skinned_renderers() const {
    return skinned_renderers_.items();
  }
  const std::vector<MeshHolder*>& mesh_holders() const { return mesh_holders_.items(); }
  const std::vector<ParticleEmitter*>& particle_emitters() const {
    return particle_emitters_.items();
  }
  const std::vector<DirectionalLight*>& lights() const { return lights_.items(); }
  const std::vector<Camera*>& cameras() const { return cameras_.items(); }
  const std::vector<SkyGradient*>& skies() const { return skies_.items(); }
  const std::vector<UiGraphic*>& ui_graphics() const { return ui_graphics_.items(); }

 private:
  Runtime& runtime_;
  DrawList<MeshRenderer> mesh_renderers_;
  DrawList<SkinnedMeshRenderer> skinned_renderers_;
  DrawList<MeshHolder> mesh_holders_;
  DrawList<ParticleEmitter> particle_emitters_;
  DrawList<DirectionalLight> lights_;
  DrawList<Camera> cameras_;
  DrawList<SkyGradient> skies_;
  DrawList<UiGraphic> ui_graphics_;
  TreeOrder order_;
};

}  // namespace engine
