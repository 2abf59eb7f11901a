#include "engine/render/internal/mesh_pass.h"

#include <algorithm>

#include "engine/effects/mesh_renderer.h"
#include "engine/mesh/mesh_holder.h"
#include "engine/render/directional_light.h"
#include "engine/render/draw_registry.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "engine/view/camera.h"

namespace engine {

MeshPass::MeshPass(gl::Functions& gl)
    : gl_(gl),
      program_(gl, kMeshShader),
      view_projection_(program_.Uniform("u_view_projection")),
      eye_(program_.Uniform("u_eye")),
      light_direction_(program_.Uniform("u_light_direction")),
      light_color_(program_.Uniform("u_light_color")),
      ambient_(program_.Uniform("u_ambient")),
      instances_(gl),
      meshes_(gl, instances_) {}

void MeshPass::Gather(const DrawRegistry& registry, std::int64_t frame) {
  items_.clear();
  for (MeshRenderer* r : registry.mesh_renderers()) {
    const Node& node = r->node();
    const GpuMesh* mesh = nullptr;
    if (MeshHolder* h = node.Get<MeshHolder>(); h && h->enabled() && h->mesh())
      mesh = meshes_.Held(h->mesh(), frame);
    else
      mesh = meshes_.Primitive(r->shape());
    if (!mesh) continue;
    Color c = r->color();
    items_.push_back({mesh, MakeInstance(node, c), node.position(), c.a < 0.999f});
  }
  for (MeshHolder* h : registry.mesh_holders()) {
    if (h->node().Get<MeshRenderer>()) continue;
    const GpuMesh* mesh = meshes_.Held(h->mesh(), frame);
    if (!mesh) continue;
    Color c{0.8f, 0.8f, 0.8f, 1};
    items_.push_back({mesh, MakeInstance(h->node(), c), h->node().position(), false});
  }
  // Opaque instances grouped by mesh, then the transparent ones, in one upload.
  std::stable_sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.transparent != b.transparent) return !a.transparent;
    return !a.transparent && a.mesh < b.mesh;
  });
  upload_.clear();
  for (const DrawItem& it : items_)
    upload_.push_back(it.instance);
  instances_.Upload(upload_);

  light_ = {Vec3{0.35f, -0.8f, 0.5f}.Normalized(), Color{1, 1, 1, 1}, 0.45f};
  if (!registry.lights().empty()) {
    const DirectionalLight& l = *registry.lights().front();
    float i = l.intensity_;
    light_ = {l.direction().Normalized(),
              Color{l.color_.r * i, l.color_.g * i, l.color_.b * i, l.color_.a},
              std::clamp(l.ambient_, 0.0f, 1.0f)};
  }
}

void MeshPass::Draw(const Camera& camera, const Mat4& view_projection, bool issue_draws,
                    RenderStats& stats) {
  if (items_.empty()) return;
  program_.Use();
  gl_.UniformMatrix4fv(view_projection_, 1, GL_FALSE, view_projection.m.data());
  gl_.Uniform3f(light_direction_, light_.direction.x, light_.direction.y, light_.direction.z);
  gl_.Uniform3f(light_color_, light_.color.r, light_.color.g, light_.color.b);
  gl_.Uniform1f(ambient_, light_.ambient);
  Vec3 eye = camera.node().position();
  gl_.Uniform3f(eye_, eye.x, eye.y, eye.z);
  gl_.Enable(GL_DEPTH_TEST);
  gl_.DepthMask(GL_TRUE);
  gl_.Disable(GL_BLEND);
  std::size_t i = 0;
  const std::size_t n = items_.size();
  while (i < n && !items_[i].transparent) {
    std::size_t j = i;
    while (j < n && !items_[j].transparent && items_[j].mesh == items_[i].mesh)
      ++j;
    const GpuMesh* m = items_[i].mesh;
    gl_.BindVertexArray(m->vao);
    instances_.PointAt(i);
    if (issue_draws)
      gl_.DrawElementsInstanced(GL_TRIANGLES, m->index_count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(j - i));
    ++stats.draw_calls;
    stats.mesh_instances += static_cast<int>(j - i);
    i = j;
  }
  // Transparent ones from the farthest in.
  transparent_.clear();
  for (std::size_t k = i; k < n; ++k)
    transparent_.push_back(k);
  if (transparent_.empty()) return;
  std::sort(transparent_.begin(), transparent_.end(), [&](std::size_t a, std::size_t b) {
    return (items_[a].position - eye).SquaredLength() > (items_[b].position - eye).SquaredLength();
  });
  gl_.Enable(GL_BLEND);
  gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl_.DepthMask(GL_FALSE);
  for (std::size_t k : transparent_) {
    const GpuMesh* m = items_[k].mesh;
    gl_.BindVertexArray(m->vao);
    instances_.PointAt(k);
    if (issue_draws)
      gl_.DrawElementsInstanced(GL_TRIANGLES, m->index_count, GL_UNSIGNED_INT, nullptr, 1);
    ++stats.draw_calls;
    ++stats.mesh_instances;
  }
  gl_.DepthMask(GL_TRUE);
}

}  // namespace engine
