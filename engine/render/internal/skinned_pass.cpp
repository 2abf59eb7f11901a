/*
 * Keeps one GPU copy of each skinned mesh in a cache keyed by the mesh's address, and a list of
 * this frame's items that point into it. Gather has to come first: it refills the items and
 * appends their joint rows to one shared float array. AppendCasterBoxes then flags which items
 * DrawShadow will draw, while DrawLit culls against the camera by itself. Both draws go through
 * DrawItems, which feeds each item its slice of the rows. EndFrame drops cache entries, so it
 * belongs after the draws that follow the items' pointers.
 */
#include "engine/render/internal/skinned_pass.h"

#include <algorithm>
#include <iterator>

#include "engine/effects/skinned_mesh_renderer.h"
#include "engine/mesh/skinned_model.h"
#include "engine/render/draw_registry.h"
#include "engine/render/internal/mesh_textures.h"
#include "engine/render/internal/shader_sources.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

// 3 + 3 + 4 + 4 + 4 + 2 floats; the attribute offsets and the order of the inserts in Upload must
// agree with it.
constexpr int kSkinFloats = 20;  // position, normal, colour, joints, weights, texture coordinates

// Whether some of `box` may be inside the view: false when all its corners lie outside one
// side of it.
bool SeenBySkinView(const Mat4& view_projection, const WorldBox& box) {
  // Left, right, top, bottom and near; the far side is not tested, so a box beyond it still counts
  // as seen. Comparing with w instead of dividing by it keeps corners behind the eye usable.
  int outside[5] = {0, 0, 0, 0, 0};
  for (int k = 0; k < 8; ++k) {
    const Vec4 p =
        view_projection * Vec4{k & 1 ? box.max.x : box.min.x, k & 2 ? box.max.y : box.min.y,
                               k & 4 ? box.max.z : box.min.z, 1};
    outside[0] += p.x > p.w;
    outside[1] += p.x < -p.w;
    outside[2] += p.y > p.w;
    outside[3] += p.y < -p.w;
    outside[4] += p.z < -p.w;
  }
  // Only a side with all 8 corners outside rejects the box. One that misses the view near a
  // corner, 5 corners past one side and 3 past another, is still drawn.
  return std::find(std::begin(outside), std::end(outside), 8) == std::end(outside);
}

}  // namespace

// `program` is declared first in the struct, so it is built before the uniform lookups that read
// it.
SkinnedPass::Program::Program(gl::Functions& gl, const ShaderSource& source)
    : program(gl, source),
      lit(program),
      joints(program.Uniform("u_joints")),
      color(program.Uniform("u_color")) {}

SkinnedPass::SkinnedPass(gl::Functions& gl, MeshTextures& textures)
    : gl_(gl),
      textures_(textures),
      lit_(gl, kSkinnedMeshShader),
      unshadowed_(gl, kUnshadowedSkinnedMeshShader),
      shadow_(gl, kSkinnedShadowShader) {}

// Frees through gl_, so the GL functions must outlive the pass.
SkinnedPass::~SkinnedPass() {
  for (auto& entry : gpu_)
    Free(entry.second);
}

void SkinnedPass::Gather(const DrawRegistry& registry, std::int64_t frame) {
  items_.clear();
  rows_.clear();
  for (SkinnedMeshRenderer* r : registry.skinned_renderers()) {
    const SkinnedMesh* mesh = r->Pose(pose_);
    if (!mesh || mesh->mesh.empty()) continue;
    const GpuSkin* gpu = Upload(r->model_->mesh(), frame);
    const Bounds box = SkinnedMeshRenderer::BoxOfPose(*mesh, pose_);
    // first_row is taken before this pose is appended, so it is where the pose will start. It
    // counts floats, not rows.
    items_.push_back({gpu, rows_.size(), mesh->joint_names.size(), r->color(),
                      WorldBox{box.min, box.max}, r->casts_shadows_, false});
    rows_.insert(rows_.end(), pose_.begin(), pose_.end());
  }
}

const SkinnedPass::GpuSkin* SkinnedPass::Upload(const std::shared_ptr<const SkinnedMesh>& owner,
                                                std::int64_t frame) {
  const SkinnedMesh& mesh = *owner;
  auto found = gpu_.find(&mesh);
  // The address alone does not identify a mesh, since a new one may be allocated where a dead one
  // was. The weak pointer tells them apart and does not keep the mesh alive.
  if (found != gpu_.end() && found->second.source.lock() == owner) {
    found->second.last_used = frame;
    return &found->second;
  }
  if (found != gpu_.end()) {  // a mesh gone, another at its address
    Free(found->second);
    gpu_.erase(found);
  }
  GpuSkin g;
  g.source = owner;
  const Mesh& m = mesh.mesh;
  const std::size_t n = m.vertices.size();
  const bool uvs = m.uv0.size() == n;
  // Without one texture coordinate per vertex the texture stays 0, and the mesh is drawn
  // untextured.
  if (m.base_texture && uvs) g.texture = textures_.Get(*m.base_texture);
  // Both variants are built together, since DrawLit chooses between them by each frame's shadow
  // strength.
  if (g.texture && !textured_) {
    textured_ = std::make_unique<Program>(gl_, kTexturedSkinnedMeshShader);
    unshadowed_textured_ = std::make_unique<Program>(gl_, kUnshadowedTexturedSkinnedMeshShader);
  }
  vertices_.clear();
  vertices_.reserve(n * kSkinFloats);
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3 p = m.vertices[i];
    // Missing normals point up and missing colours are white. Joints and weights have no fallback:
    // the mesh must hold one of each per vertex.
    const Vec3 nn = m.normals.size() == n ? m.normals[i] : Vec3{0, 1, 0};
    const Color c = m.colors.size() == n ? m.colors[i] : Color{1, 1, 1, 1};
    const JointIndices& j = mesh.joints[i];
    const Vec4 w = mesh.weights[i];
    const Vec2 uv = uvs ? m.uv0[i] : Vec2{};
    vertices_.insert(vertices_.end(),
                     {p.x, p.y, p.z, nn.x, nn.y, nn.z, c.r, c.g, c.b, c.a, static_cast<float>(j[0]),
                      static_cast<float>(j[1]), static_cast<float>(j[2]), static_cast<float>(j[3]),
                      w.x, w.y, w.z, w.w});
    vertices_.insert(vertices_.end(), {uv.x, uv.y});
  }
  // All sub-meshes go into one index list, so a skin takes a single draw call.
  std::vector<std::uint32_t> indices;
  for (std::size_t s = 0; s < m.sub_mesh_count(); ++s)
    for (int idx : m.triangles(s))
      indices.push_back(static_cast<std::uint32_t>(idx));
  gl_.GenVertexArrays(1, &g.vao);
  gl_.BindVertexArray(g.vao);
  gl_.GenBuffers(1, &g.vbo);
  gl_.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)),
                 vertices_.data(), GL_STATIC_DRAW);
  const GLsizei stride = kSkinFloats * sizeof(float);
  // Offsets are in floats: the weights start at 3 + 3 + 4 + 4 = 14, which is byte 56 of an 80-byte
  // vertex.
  const struct {
    GLuint location;
    GLint size;
    int offset;
  } attributes[] = {{0, 3, 0}, {1, 3, 3}, {10, 4, 6}, {11, 4, 10}, {12, 4, 14}, {13, 2, 18}};
  for (const auto& a : attributes) {
    gl_.VertexAttribPointer(a.location, a.size, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(a.offset * sizeof(float)));
    gl_.EnableVertexAttribArray(a.location);
  }
  gl_.GenBuffers(1, &g.ibo);
  gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
  // The index buffer binding belongs to the vertex array, so the array is unbound while that
  // buffer is still bound.
  gl_.BindVertexArray(0);
  g.index_count = static_cast<GLsizei>(indices.size());
  g.last_used = frame;
  // Any stale entry was erased above, as emplace would not replace it. Map elements keep their
  // address when the table grows, so items may hold this pointer.
  return &gpu_.emplace(&mesh, g).first->second;
}

// The texture belongs to MeshTextures and is not deleted here.
void SkinnedPass::Free(GpuSkin& g) {
  if (g.vao) gl_.DeleteVertexArrays(1, &g.vao);
  if (g.vbo) gl_.DeleteBuffers(1, &g.vbo);
  if (g.ibo) gl_.DeleteBuffers(1, &g.ibo);
  g = {};
}

void SkinnedPass::EndFrame(std::int64_t frame) {
  for (auto it = gpu_.begin(); it != gpu_.end();) {
    // A mesh last used in frame 10 survives EndFrame(12) and goes at EndFrame(13); one whose owner
    // is gone goes at once.
    if (it->second.last_used + 2 < frame || it->second.source.expired()) {
      Free(it->second);
      it = gpu_.erase(it);
    } else {
      ++it;
    }
  }
}

int SkinnedPass::AppendCasterBoxes(const Mat4& view_projection, std::vector<WorldBox>& out) {
  int count = 0;
  for (Item& it : items_) {
    // Gather leaves the flag false, so without this call DrawShadow draws no item.
    it.in_shadow_map = it.casts_shadow && SeenBySkinView(view_projection, it.box);
    if (!it.in_shadow_map) continue;
    out.push_back(it.box);
    ++count;
  }
  return count;
}

void SkinnedPass::AppendBlobShapes(std::vector<BlobShape>& out) const {
  for (const Item& it : items_)
    out.push_back({it.box, it.casts_shadow});
}

// The presence of `view_projection` selects the lit mode. The caller must have `untextured` in use
// already, because uniforms go to the current program and the first switch is judged against it.
// Face culling is left off afterwards.
void SkinnedPass::DrawItems(const Program& untextured, const Program* textured,
                            const Mat4* view_projection, bool issue_draws, RenderStats& stats) {
  const bool set_color = view_projection != nullptr;
  const Program* in_use = &untextured;
  // Both sides: a skin's mirrored and bent parts need no winding of their own.
  gl_.Disable(GL_CULL_FACE);
  for (const Item& it : items_) {
    if (set_color ? !SeenBySkinView(*view_projection, it.box) : !it.in_shadow_map) continue;
    // A mesh with a texture made the textured programs.
    const Program& p = set_color && it.gpu->texture ? *textured : untextured;
    if (&p != in_use) {
      p.program.Use();
      in_use = &p;
    }
    if (&p == textured) {
      // Unit 1 holds the shadow map, so the base colour goes to unit 2; unit 0 is made active
      // again afterwards.
      gl_.ActiveTexture(GL_TEXTURE2);
      gl_.BindTexture(GL_TEXTURE_2D, it.gpu->texture);
      gl_.ActiveTexture(GL_TEXTURE0);
    }
    // The count is in four-float rows: at three rows a joint, 20 joints send 60.
    gl_.Uniform4fv(p.joints,
                   static_cast<GLsizei>(it.joints * SkinnedMeshRenderer::kFloatsPerJoint / 4),
                   rows_.data() + it.first_row);
    const float color[4] = {it.color.r, it.color.g, it.color.b, it.color.a};
    if (set_color) gl_.Uniform4fv(p.color, 1, color);
    gl_.BindVertexArray(it.gpu->vao);
    // With issue_draws false only this call is skipped; state changes and statistics go on as
    // usual.
    if (issue_draws) gl_.DrawElements(GL_TRIANGLES, it.gpu->index_count, GL_UNSIGNED_INT, nullptr);
    ++stats.draw_calls;
    // Counted in the lit pass only, so a mesh that is also in the shadow map adds two draw calls
    // but one instance.
    if (set_color) ++stats.mesh_instances;
  }
  gl_.BindVertexArray(0);
}

void SkinnedPass::DrawShadow(const Mat4& light, bool issue_draws, RenderStats& stats) {
  if (items_.empty()) return;
  shadow_.program.Use();
  gl_.UniformMatrix4fv(shadow_.lit.light_view_projection, 1, GL_FALSE, light.m.data());
  DrawItems(shadow_, nullptr, nullptr, issue_draws, stats);
}

void SkinnedPass::DrawLit(const LitFrame& frame, bool issue_draws, RenderStats& stats) {
  if (items_.empty()) return;
  const bool shadowed = frame.shadow_strength > 0;
  const Program& p = shadowed ? lit_ : unshadowed_;
  // Null until a textured mesh has been uploaded; an item with a texture implies that both
  // programs exist.
  const Program* textured = shadowed ? textured_.get() : unshadowed_textured_.get();
  if (textured) textured->lit.Set(gl_, textured->program, frame);
  p.lit.Set(gl_, p.program, frame);  // the last one set stays in use
  DrawItems(p, textured, &frame.view_projection, issue_draws, stats);
}

}  // namespace engine
