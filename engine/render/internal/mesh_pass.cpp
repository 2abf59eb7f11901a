#include "engine/render/internal/mesh_pass.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/effects/mesh_renderer.h"
#include "engine/mesh/mesh_holder.h"
#include "engine/render/directional_light.h"
#include "engine/render/draw_registry.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "engine/view/camera.h"

namespace engine {
namespace {

// Whether the instance's model matrix mirrors (a negative determinant), turning its triangles'
// winding over.
bool Mirrored(const MeshInstance& in) {
  // The determinant of the upper 3 x 3 part; the translation in m[12] to m[14] has no say. A scale
  // of (-1, 1, 1) gives -1 and mirrors, while (-1, -1, 1) gives 1, since two mirrorings make a
  // rotation.
  const float* m = in.model;
  float det = m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
              m[8] * (m[1] * m[6] - m[5] * m[2]);
  return det < 0;
}

}  // namespace

MeshPass::LitProgram::LitProgram(gl::Functions& gl, const ShaderSource& source)
    : program(gl, source), lit(program) {}

MeshPass::TexturedPrograms::TexturedPrograms(gl::Functions& gl)
    : smooth(gl, kTexturedMeshShader),
      flat(gl, kTexturedFlatMeshShader),
      unshadowed_smooth(gl, kUnshadowedTexturedMeshShader),
      unshadowed_flat(gl, kUnshadowedTexturedFlatMeshShader) {}

MeshPass::MeshPass(gl::Functions& gl, Log& log)
    : gl_(gl),
      smooth_(gl, kMeshShader),
      flat_(gl, kFlatMeshShader),
      unshadowed_smooth_(gl, kUnshadowedMeshShader),
      unshadowed_flat_(gl, kUnshadowedFlatMeshShader),
      instances_(gl),
      textures_(gl, log),
      meshes_(gl, instances_, textures_),
      shadow_map_(gl),
      shadow_instances_(gl),
      blob_pass_(gl),
      skinned_(gl, textures_) {}

void MeshPass::Gather(const DrawRegistry& registry, std::int64_t frame, Vec3 eye) {
  items_.clear();
  for (MeshRenderer* r : registry.mesh_renderers()) {
    const Node& node = r->node();
    const GpuMesh* mesh = nullptr;
    bool closed = false;
    if (MeshHolder* h = node.Get<MeshHolder>(); h && h->enabled() && h->mesh()) {
      mesh = meshes_.Held(h->mesh(), frame);
    } else if (r->model()) {
      mesh = meshes_.Fixed(r->model()->mesh(), frame);
      closed = true;
    } else {
      mesh = meshes_.Primitive(r->shape());
    }
    if (!mesh) continue;
    Color c = r->color();
    MeshInstance instance = MakeInstance(node, c);
    items_.push_back({mesh, instance, node.position(), c.a < 0.999f, r->casts_shadows_, closed,
                      Mirrored(instance), 0});
  }
  for (MeshHolder* h : registry.mesh_holders()) {
    if (h->node().Get<MeshRenderer>()) continue;
    const GpuMesh* mesh = meshes_.Held(h->mesh(), frame);
    if (!mesh) continue;
    Color c{0.8f, 0.8f, 0.8f, 1};
    items_.push_back(
        {mesh, MakeInstance(h->node(), c), h->node().position(), false, true, false, false, 0});
  }
  // Opaque instances grouped by mesh and winding, then the transparent ones, in one upload.
  // The models (small, standing on the rest) come first and each group's instances go from the
  // nearest out, so that the large shapes under them (the ground) are drawn last and their
  // hidden pixels fail the depth test before they are shaded. With the depth test only equal
  // depths could tell the order, and the opaque meshes do not share faces.
  for (DrawItem& it : items_) {
    it.distance = (it.position - eye).SquaredLength();
    if (it.mesh->texture && !textured_) textured_ = std::make_unique<TexturedPrograms>(gl_);
  }
  std::stable_sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.transparent != b.transparent) return !a.transparent;
    if (a.transparent) return false;
    if (a.closed != b.closed) return a.closed;
    // By upload, not by address: equal depths (a marking on the ground) keep their order in
    // every run.
    if (a.mesh != b.mesh) return a.mesh->serial < b.mesh->serial;
    if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
    return a.distance < b.distance;
  });
  skinned_.Gather(registry, frame);
  upload_.clear();
  for (const DrawItem& it : items_)
    upload_.push_back(it.instance);
  instances_.Upload(upload_);

  light_ = {Vec3{0.35f, -0.8f, 0.5f}.Normalized(), Color{1, 1, 1, 1}, 0.45f, false, 0, 0};
  if (!registry.lights().empty()) {
    const DirectionalLight& l = *registry.lights().front();
    float i = l.intensity_;
    light_ = {l.direction().Normalized(),
              Color{l.color_.r * i, l.color_.g * i, l.color_.b * i, l.color_.a},
              std::clamp(l.ambient_, 0.0f, 1.0f),
              l.shadows_ && l.shadow_strength_ > 0,
              std::clamp(l.shadow_strength_, 0.0f, 1.0f),
              std::clamp(l.shadow_resolution_, 64, 4096)};
  }
}

void MeshPass::DrawOpaqueInstances(bool issue_draws, RenderStats& stats) {
  std::size_t i = 0, split = 0;
  const std::size_t n = items_.size();
  while (i < n && !items_[i].transparent) {
    std::size_t j = i;
    while (j < n && !items_[j].transparent && items_[j].mesh == items_[i].mesh &&
           items_[j].mirrored == items_[i].mirrored)
      ++j;
    const GpuMesh* m = items_[i].mesh;
    if (items_[i].closed) {
      // The builder winds outward faces counter-clockwise about their outward normal, which in
      // this left-handed space (x right, y up, z forward) shows them clockwise on the screen.
      gl_.Enable(GL_CULL_FACE);
      gl_.FrontFace(items_[i].mirrored ? GL_CCW : GL_CW);
    } else {
      gl_.Disable(GL_CULL_FACE);
    }
    gl_.BindVertexArray(m->vao);
    // The group in runs between its split items.
    for (std::size_t k = i; k < j;) {
      while (split < split_count_ && splits_[split].item < k)
        ++split;
      const std::size_t end =
          split < split_count_ && splits_[split].item < j ? splits_[split].item : j;
      // The run in pieces that read the map and pieces that do not.
      for (std::size_t a = k; a < end;) {
        std::size_t b = a + 1;
        while (b < end && reads_map_[b] == reads_map_[a])
          ++b;
        UseProgramFor(*m, reads_map_[a] != 0);
        instances_.PointAt(a);
        if (issue_draws)
          gl_.DrawElementsInstanced(GL_TRIANGLES, m->index_count, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b - a));
        ++stats.draw_calls;
        a = b;
      }
      if (end < j) DrawSplit(splits_[split], *m, issue_draws, stats);
      k = end + 1;
    }
    stats.mesh_instances += static_cast<int>(j - i);
    i = j;
  }
  gl_.Disable(GL_CULL_FACE);
  gl_.FrontFace(GL_CCW);
}

void MeshPass::PlanSplits(const Mat4& view_projection) {
  split_count_ = 0;
  GLint viewport[4] = {0, 0, 0, 0};
  gl_.GetIntegerv(GL_VIEWPORT, viewport);
  gl_.GetIntegerv(GL_SCISSOR_BOX, scissor_);
  const PixelRect view{viewport[0], viewport[1], viewport[2], viewport[3]};
  const double view_area = static_cast<double>(view.width) * view.height;
  if (view_area <= 0) return;
  for (std::size_t k = 0; k < items_.size() && !items_[k].transparent; ++k) {
    const DrawItem& it = items_[k];
    const WorldBox box = TransformBox(it.instance.model, it.mesh->bounds_min, it.mesh->bounds_max);
    // Flat ones only (no taller than a quarter of their narrower side): a tall one's sides
    // shade themselves where the light grazes them.
    const Vec3 size = box.size();
    if (!(size.y <= 0.25f * std::min(size.x, size.z))) continue;
    PixelRect px;
    if (!ScreenBox(box, view_projection, view, px) ||
        static_cast<double>(px.width) * px.height < view_area / 8)
      continue;
    if (split_count_ == splits_.size()) splits_.emplace_back();
    Split& split = splits_[split_count_];
    split.item = k;
    FootprintQuery query;
    query.casters = &footprint_casters_;
    query.light_direction = light_.direction;
    query.margin = footprint_margin_;
    query.receiver = box;
    query.view_projection = view_projection;
    query.viewport = view;
    SplitReceiver(query, tile_marks_, split.rects);
    // Not worth the extra draws when little of the view is left unread.
    double lit = 0;
    for (const PixelRect& r : split.rects.lit)
      lit += static_cast<double>(r.width) * r.height;
    if (lit >= view_area / 4) ++split_count_;
  }
}

void MeshPass::MarkShadowed() {
  reads_map_.assign(items_.size(), 0);
  if (!shadowed_now_) return;
  for (std::size_t k = 0; k < items_.size(); ++k) {
    const DrawItem& it = items_[k];
    // An opaque caster shades itself; a transparent one is not in the map.
    if (it.casts_shadow && !it.transparent) {
      reads_map_[k] = 1;
      continue;
    }
    const WorldBox box = TransformBox(it.instance.model, it.mesh->bounds_min, it.mesh->bounds_max);
    for (const WorldBox& caster : footprint_casters_)
      if (ShadowCanReach(caster, light_.direction, footprint_margin_, box)) {
        reads_map_[k] = 1;
        break;
      }
  }
}

void MeshPass::DrawSplit(const Split& split, const GpuMesh& mesh, bool issue_draws,
                         RenderStats& stats) {
  instances_.PointAt(split.item);
  auto use = [&](const LitProgram& program) {
    if (in_use_ != &program) {
      program.program.Use();
      in_use_ = &program;
    }
    if (mesh.texture) {
      gl_.ActiveTexture(GL_TEXTURE2);
      gl_.BindTexture(GL_TEXTURE_2D, mesh.texture);
      gl_.ActiveTexture(GL_TEXTURE0);
    }
  };
  // Whole without the map, in one draw; then again with it inside the shadowed rectangles,
  // at the same depths (the position is invariant), which pass the depth test where the first
  // draw's did and paint over it. A few pixels shaded twice cost less than a draw for each
  // lit rectangle.
  use(ProgramFor(mesh, false));
  if (issue_draws)
    gl_.DrawElementsInstanced(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_INT, nullptr, 1);
  ++stats.draw_calls;
  if (split.rects.shadowed.empty()) return;
  use(ProgramFor(mesh, shadowed_now_));
  for (const PixelRect& r : split.rects.shadowed) {
    gl_.Scissor(r.x, r.y, r.width, r.height);
    if (issue_draws)
      gl_.DrawElementsInstanced(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_INT, nullptr, 1);
    ++stats.draw_calls;
  }
  gl_.Scissor(scissor_[0], scissor_[1], scissor_[2], scissor_[3]);
}

Mat4 MeshPass::DrawShadowMap(const Mat4& view_projection, bool issue_draws, RenderStats& stats) {
  // The casters the camera sees, each with its box: the unit cube, twice as tall for the
  // cylinder and capsule.
  boxes_.clear();
  footprint_casters_.clear();
  shadow_upload_.clear();
  shadow_meshes_.clear();
  shadow_front_.clear();
  for (const DrawItem& it : items_) {
    if (it.transparent) break;
    if (!it.casts_shadow) continue;
    const float* m = it.instance.model;
    Vec3 c{m[12], m[13], m[14]};
    Vec3 h{0.5f * std::fabs(m[0]) + std::fabs(m[4]) + 0.5f * std::fabs(m[8]),
           0.5f * std::fabs(m[1]) + std::fabs(m[5]) + 0.5f * std::fabs(m[9]),
           0.5f * std::fabs(m[2]) + std::fabs(m[6]) + 0.5f * std::fabs(m[10])};
    // Left out when every corner is outside one side of the camera's view.
    int outside[5] = {0, 0, 0, 0, 0};
    for (int k = 0; k < 8; ++k) {
      Vec4 p = view_projection * Vec4{c.x + (k & 1 ? h.x : -h.x), c.y + (k & 2 ? h.y : -h.y),
                                      c.z + (k & 4 ? h.z : -h.z), 1};
      outside[0] += p.x > p.w;
      outside[1] += p.x < -p.w;
      outside[2] += p.y > p.w;
      outside[3] += p.y < -p.w;
      outside[4] += p.z < -p.w;
    }
    if (std::find(std::begin(outside), std::end(outside), 8) != std::end(outside)) continue;
    boxes_.push_back({c - h, c + h});
    footprint_casters_.push_back(TransformBox(m, it.mesh->bounds_min, it.mesh->bounds_max));
    shadow_upload_.push_back(it.instance);
    shadow_meshes_.push_back(it.mesh);
    shadow_front_.push_back(it.closed ? (it.mirrored ? GL_CCW : GL_CW) : 0);
  }
  // Skinned casters move with every pose, so a map that holds one is drawn again each frame.
  // Their boxes also mark where a receiver must read the map.
  const std::size_t instance_boxes = boxes_.size();
  const bool skinned_casters = skinned_.AppendCasterBoxes(view_projection, boxes_) > 0;
  footprint_casters_.insert(footprint_casters_.end(),
                            boxes_.begin() + static_cast<std::ptrdiff_t>(instance_boxes),
                            boxes_.end());
  if (boxes_.empty()) return Mat4::Identity();
  Mat4 light = FitLightViewProjection(light_.direction, boxes_);
  // A texel and a quarter of the map in world units, across its wider side: the filtered
  // comparison reads the texels whose middles are within one of the point.
  const float texel_scale = std::min(Vec3{light.at(0, 0), light.at(0, 1), light.at(0, 2)}.Length(),
                                     Vec3{light.at(1, 0), light.at(1, 1), light.at(1, 2)}.Length());
  footprint_margin_ = texel_scale > 0
                          ? 1.25f * 2 / (texel_scale * static_cast<float>(light_.shadow_resolution))
                          : 0;
  // The same light view and casters as the map holds: it stays.
  shadow_key_.assign(light.m.begin(), light.m.end());
  shadow_serials_.clear();
  for (std::size_t k = 0; k < shadow_upload_.size(); ++k) {
    shadow_key_.insert(shadow_key_.end(), shadow_upload_[k].model, shadow_upload_[k].model + 16);
    shadow_serials_.push_back(shadow_meshes_[k]->serial);
  }
  if (issue_draws && !skinned_casters && shadow_key_ == last_shadow_key_ &&
      shadow_serials_ == last_shadow_serials_ &&
      last_shadow_resolution_ == light_.shadow_resolution)
    return light;
  std::swap(shadow_key_, last_shadow_key_);
  std::swap(shadow_serials_, last_shadow_serials_);
  if (skinned_casters) last_shadow_key_.clear();  // the next frame draws the map again
  last_shadow_resolution_ = issue_draws ? light_.shadow_resolution : 0;

  shadow_instances_.Upload(shadow_upload_);
  shadow_map_.Begin(light_.shadow_resolution, light);
  const std::size_t n = shadow_meshes_.size();
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i;
    while (j < n && shadow_meshes_[j] == shadow_meshes_[i] && shadow_front_[j] == shadow_front_[i])
      ++j;
    const GpuMesh* m = shadow_meshes_[i];
    if (shadow_front_[i]) {
      gl_.Enable(GL_CULL_FACE);
      gl_.FrontFace(shadow_front_[i]);
    } else {
      gl_.Disable(GL_CULL_FACE);
    }
    gl_.BindVertexArray(m->vao);
    shadow_instances_.PointAt(i);
    if (issue_draws)
      gl_.DrawElementsInstanced(GL_TRIANGLES, m->index_count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(j - i));
    ++stats.draw_calls;
    i = j;
  }
  gl_.Disable(GL_CULL_FACE);
  gl_.FrontFace(GL_CCW);
  skinned_.DrawShadow(light, issue_draws, stats);
  shadow_map_.End();
  return light;
}

void MeshPass::SetUniforms(const LitFrame& frame) {
  const bool shadowed = frame.shadow_strength > 0;
  shadowed_now_ = shadowed;
  auto set = [&](const LitProgram& p) { p.lit.Set(gl_, p.program, frame); };
  // The programs without the map too, for the parts of large receivers no shadow reaches; the
  // flat one without textures last, which stays in use.
  if (textured_) {
    set(textured_->unshadowed_smooth);
    set(textured_->unshadowed_flat);
    if (shadowed) {
      set(textured_->smooth);
      set(textured_->flat);
    }
  }
  set(unshadowed_smooth_);
  set(unshadowed_flat_);
  if (shadowed) {
    set(smooth_);
    set(flat_);
  }
  in_use_ = shadowed ? &flat_ : &unshadowed_flat_;
}

const MeshPass::LitProgram& MeshPass::ProgramFor(const GpuMesh& mesh, bool shadowed) const {
  if (mesh.texture) {  // gathered, so the programs are there
    if (shadowed) return mesh.flat ? textured_->flat : textured_->smooth;
    return mesh.flat ? textured_->unshadowed_flat : textured_->unshadowed_smooth;
  }
  if (shadowed) return mesh.flat ? flat_ : smooth_;
  return mesh.flat ? unshadowed_flat_ : unshadowed_smooth_;
}

void MeshPass::UseProgramFor(const GpuMesh& mesh, bool shadowed) {
  if (mesh.texture) {
    gl_.ActiveTexture(GL_TEXTURE2);
    gl_.BindTexture(GL_TEXTURE_2D, mesh.texture);
    gl_.ActiveTexture(GL_TEXTURE0);
  }
  const LitProgram* p = &ProgramFor(mesh, shadowed);
  if (p == in_use_) return;
  p->program.Use();
  in_use_ = p;
}

void MeshPass::DrawOpaque(const Camera& camera, const Mat4& view_projection, bool issue_draws,
                          RenderStats& stats) {
  if (items_.empty() && skinned_.empty()) return;
  Mat4 light = Mat4::Identity();
  float strength = 0;
  const bool shadows =
      light_.shadows && (!skinned_.empty() || (!items_.empty() && !items_.front().transparent));
  const bool blobs = shadows && shadow_method_ == ShadowMethod::kBlobs;
  if (shadows && !blobs) {
    light = DrawShadowMap(view_projection, issue_draws, stats);
    strength = light_.shadow_strength;
  }
  const LitFrame frame{.view_projection = view_projection,
                       .light_view_projection = light,
                       .eye = camera.node().position(),
                       .light_direction = light_.direction,
                       .light_color = light_.color,
                       .ambient = light_.ambient,
                       .shadow_strength = strength};
  SetUniforms(frame);
  split_count_ = 0;
  MarkShadowed();
  if (strength > 0) {
    shadow_map_.BindTexture(1);
    PlanSplits(view_projection);
  }
  gl_.Enable(GL_DEPTH_TEST);
  gl_.DepthMask(GL_TRUE);
  gl_.Disable(GL_BLEND);
  DrawOpaqueInstances(issue_draws, stats);
  skinned_.DrawLit(frame, issue_draws, stats);
  in_use_ = nullptr;
  if (blobs) DrawBlobShadows(view_projection, issue_draws, stats);
}

void MeshPass::DrawBlobShadows(const Mat4& view_projection, bool issue_draws, RenderStats& stats) {
  blob_shapes_.clear();
  for (const DrawItem& it : items_) {
    if (it.transparent) break;
    blob_shapes_.push_back(
        {TransformBox(it.instance.model, it.mesh->bounds_min, it.mesh->bounds_max),
         it.casts_shadow});
  }
  skinned_.AppendBlobShapes(blob_shapes_);
  const float sun = (light_.color.r + light_.color.g + light_.color.b) / 3;
  PlaceBlobs(blob_shapes_, light_.direction,
             BlobDarkness(light_.direction, light_.shadow_strength, light_.ambient, sun), blobs_);
  blob_pass_.Draw(blobs_, view_projection, issue_draws, stats);
  in_use_ = nullptr;
}

void MeshPass::DrawTransparent(const Camera& camera, bool issue_draws, RenderStats& stats) {
  std::size_t i = 0;
  const std::size_t n = items_.size();
  while (i < n && !items_[i].transparent)
    ++i;
  // Transparent ones from the farthest in.
  transparent_.clear();
  for (std::size_t k = i; k < n; ++k)
    transparent_.push_back(k);
  if (transparent_.empty()) return;
  const Vec3 eye = camera.node().position();
  in_use_ = nullptr;  // the sky or the particles may have drawn since DrawOpaque
  gl_.Enable(GL_DEPTH_TEST);
  std::sort(transparent_.begin(), transparent_.end(), [&](std::size_t a, std::size_t b) {
    return (items_[a].position - eye).SquaredLength() > (items_[b].position - eye).SquaredLength();
  });
  gl_.Enable(GL_BLEND);
  gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl_.DepthMask(GL_FALSE);
  for (std::size_t k : transparent_) {
    const GpuMesh* m = items_[k].mesh;
    UseProgramFor(*m, reads_map_[k] != 0);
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
