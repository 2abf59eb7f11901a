// The skinned meshes of a frame (engine/effects/skinned_mesh_renderer.h): gathers the
// registry's skinned renderers, runs each one's joint update on the main thread and uploads its
// mesh once (vertices as bound, with their joints and weights); then draws each one with its
// joints' rows as uniforms, lit as the mesh pass lights smooth meshes, into the shadow map when
// the light has one, and gives the mesh pass their world boxes for fitting that map or placing
// blob shadows. A mesh with a base colour texture (mesh_textures.h) is drawn with the textured
// programs, built when the first one is uploaded.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/matrix.h"
#include "engine/math/vector.h"
#include "engine/render/internal/blob_shadows.h"
#include "engine/render/internal/gl_functions.h"
#include "engine/render/internal/lit_uniforms.h"
#include "engine/render/internal/shader_program.h"
#include "engine/render/internal/world_box.h"

namespace engine {

class DrawRegistry;
class MeshTextures;
struct RenderStats;
struct SkinnedMesh;

class SkinnedPass {
 public:
  // The meshes' base colour textures come from `textures`, which must outlive the pass.
  SkinnedPass(gl::Functions& gl, MeshTextures& textures);
  ~SkinnedPass();
  SkinnedPass(const SkinnedPass&) = delete;
  SkinnedPass& operator=(const SkinnedPass&) = delete;

  // The joint update and uploads of this frame.
  void Gather(const DrawRegistry& registry, std::int64_t frame);
  bool empty() const { return items_.empty(); }

  // The world boxes of the meshes that cast shadows and that `view_projection` sees (some
  // corner of the box inside each side of its view), which DrawShadow then draws; returns how
  // many there are.
  int AppendCasterBoxes(const Mat4& view_projection, std::vector<WorldBox>& out);
  void AppendBlobShapes(std::vector<BlobShape>& out) const;

  // Into the shadow map being drawn (between ShadowMap::Begin and End), as `light` sees them.
  void DrawShadow(const Mat4& light, bool issue_draws, RenderStats& stats);
  // Lit, writing depth, those the frame's camera sees; the shadow map bound to unit 1 when the
  // frame has a shadow strength.
  void DrawLit(const LitFrame& frame, bool issue_draws, RenderStats& stats);
  // Lets go of meshes no frame has drawn since two frames before `frame`.
  void EndFrame(std::int64_t frame);

 private:
  struct GpuSkin {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei index_count = 0;
    GLuint texture = 0;  // the base colour texture (MeshTextures'), or 0
    std::int64_t last_used = 0;
    std::weak_ptr<const SkinnedMesh> source;
  };
  struct Item {
    const GpuSkin* gpu;
    std::size_t first_row;  // into rows_
    std::size_t joints;
    Color color;
    WorldBox box;
    bool casts_shadow;
    bool in_shadow_map;  // a caster the camera sees
  };
  struct Program {
    Program(gl::Functions& gl, const struct ShaderSource& source);
    ShaderProgram program;
    LitUniforms lit;
    GLint joints, color;
  };

  const GpuSkin* Upload(const std::shared_ptr<const SkinnedMesh>& mesh, std::int64_t frame);
  void Free(GpuSkin& gpu);
  // Lit (with the colour) those `view_projection` sees, each with `p` or, when it has a texture,
  // `textured`; or, without `view_projection`, the shadow map's, with `p`.
  void DrawItems(const Program& p, const Program* textured, const Mat4* view_projection,
                 bool issue_draws, RenderStats& stats);

  gl::Functions& gl_;
  MeshTextures& textures_;
  Program lit_, unshadowed_, shadow_;
  // Built when the first mesh with a texture is uploaded.
  std::unique_ptr<Program> textured_, unshadowed_textured_;
  std::unordered_map<const SkinnedMesh*, GpuSkin> gpu_;
  std::vector<Item> items_;
  std::vector<float> rows_, pose_, vertices_;
};

}  // namespace engine
