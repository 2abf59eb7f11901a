// The lit meshes of a frame: gathers the registry's mesh renderers (their built-in shape, or
// the run-time mesh of a MeshHolder on the same node) and the held meshes of nodes without a
// renderer (grey) into one instance upload, opaque instances grouped by mesh and then the
// transparent ones; then draws them for each camera, the opaque ones instanced per mesh and
// the transparent ones one by one from the farthest in, lit by the first directional light.
// When that light casts shadows, the opaque instances the camera sees are first drawn into its
// shadow map (shadow_map.h), which the lit drawing then reads; the map is drawn again only when
// the light's fitted view or a caster (its mesh or its transform) changed. With the blob method
// (shadow_method.h) the casters instead get soft discs on the floor under them, drawn over the
// opaque instances (blob_shadows.h), and no program reads a shadow map. A large receiver (a flat
// one that covers an eighth of the view or more: the ground) is drawn whole with the program
// that does not read the map and again with the one that does only where a caster's footprint
// may fall on it (shadow_footprint.h; the mesh programs' positions are invariant, so the second
// draw meets the first's depths); another mesh that is no opaque caster, transparent ones too,
// reads the map only when some caster's shadow can reach its box. A mesh with a base colour texture
// (mesh_textures.h) is drawn with the textured programs (built when the first one is gathered), one
// without with the programs it had before.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/matrix.h"
#include "engine/math/vector.h"
#include "engine/render/internal/blob_shadows.h"
#include "engine/render/internal/gl_functions.h"
#include "engine/render/internal/gpu_mesh_cache.h"
#include "engine/render/internal/lit_uniforms.h"
#include "engine/render/internal/mesh_instance.h"
#include "engine/render/internal/mesh_textures.h"
#include "engine/render/internal/shader_program.h"
#include "engine/render/internal/shadow_footprint.h"
#include "engine/render/internal/shadow_map.h"
#include "engine/render/internal/skinned_pass.h"
#include "engine/render/shadow_method.h"

namespace engine {

class Camera;
class DrawRegistry;
class Log;
struct RenderStats;

class MeshPass {
 public:
  // Errors of images that cannot be decoded go to `log`.
  MeshPass(gl::Functions& gl, Log& log);

  // How a light with shadows shades: kMap or kBlobs (kAuto counts as kMap).
  void set_shadow_method(ShadowMethod method) { shadow_method_ = method; }

  // Collects and uploads this frame's instances and light. The opaque ones are put roughly
  // front to back as seen from `eye` (the first camera's position), so that the depth test
  // leaves what lies behind them unshaded.
  void Gather(const DrawRegistry& registry, std::int64_t frame, Vec3 eye);
  // Draws the gathered opaque instances as `camera` sees them (the shadow map first when the
  // light casts shadows), writing depth; with `issue_draws` false, everything but the draw calls.
  void DrawOpaque(const Camera& camera, const Mat4& view_projection, bool issue_draws,
                  RenderStats& stats);
  // Then the transparent ones, blended from the farthest in, after whatever is to show behind
  // them (the sky); uses the program and uniforms DrawOpaque set for the same camera.
  void DrawTransparent(const Camera& camera, bool issue_draws, RenderStats& stats);
  // Lets go of run-time meshes no longer drawn.
  void EndFrame(std::int64_t frame) {
    meshes_.DropUnused(frame);
    skinned_.EndFrame(frame);
  }

 private:
  struct DrawItem {
    const GpuMesh* mesh;
    MeshInstance instance;
    Vec3 position;
    bool transparent;
    bool casts_shadow;
    // A model's closed parts seen from outside: their back faces are always behind their front
    // faces, so an opaque one is drawn with the back faces culled. `mirrored`: its transform
    // turns the winding over.
    bool closed;
    bool mirrored;
    float distance;  // squared, from the first camera
  };
  // A lit mesh program and its uniforms' locations.
  struct LitProgram {
    LitProgram(gl::Functions& gl, const ShaderSource& source);
    ShaderProgram program;
    LitUniforms lit;
  };
  // The four again with the base colour texture.
  struct TexturedPrograms {
    explicit TexturedPrograms(gl::Functions& gl);
    LitProgram smooth, flat, unshadowed_smooth, unshadowed_flat;
  };
  struct Light {
    Vec3 direction;
    Color color;
    float ambient;
    bool shadows;
    float shadow_strength;
    int shadow_resolution;
  };

  // A large receiver's rectangles, and the item it is.
  struct Split {
    std::size_t item;
    ReceiverSplit rects;
  };

  // The opaque instances drawn instanced per mesh, the large receivers in `splits_` rectangle
  // by rectangle.
  void DrawOpaqueInstances(bool issue_draws, RenderStats& stats);
  // Finds the large receivers `view_projection` sees in the current viewport and splits them.
  void PlanSplits(const Mat4& view_projection);
  // Draws item `split.item` (`mesh`) whole with the program without the map, then inside each
  // shadowed rectangle again with the one with it.
  void DrawSplit(const Split& split, const GpuMesh& mesh, bool issue_draws, RenderStats& stats);
  // Draws the shadow map with the casters `view_projection` sees (their own instance upload);
  // returns the light's view and projection.
  Mat4 DrawShadowMap(const Mat4& view_projection, bool issue_draws, RenderStats& stats);

  // Places and draws the casters' blobs as `view_projection` sees them.
  void DrawBlobShadows(const Mat4& view_projection, bool issue_draws, RenderStats& stats);

  // Picks the programs for one camera, with the shadow map or without, and sets their uniforms,
  // leaving the flat one in use.
  void SetUniforms(const LitFrame& frame);
  // The program for `mesh`, with the shadow map or without.
  const LitProgram& ProgramFor(const GpuMesh& mesh, bool shadowed) const;
  // Puts in use the program for `mesh` (with the map when `shadowed`) unless it is the one in
  // use (`in_use_`: null once another pass may have put its own in use), and binds its base
  // colour texture to unit 2.
  void UseProgramFor(const GpuMesh& mesh, bool shadowed);
  // Marks the items that may be shaded by the map this frame: the opaque casters (each shades
  // itself) and the items some caster's shadow can reach (shadow_footprint.h); the others are
  // drawn with the programs that do not read it, to the same pixels.
  void MarkShadowed();

  gl::Functions& gl_;
  // Smooth meshes lit per pixel; flat ones per vertex (the same picture for less work); each
  // with the shadow map and without, and each of those with a base colour texture.
  LitProgram smooth_, flat_, unshadowed_smooth_, unshadowed_flat_;
  std::unique_ptr<TexturedPrograms> textured_;  // built when the first textured mesh is gathered
  bool shadowed_now_ = true;                    // this camera's light reads the shadow map
  const LitProgram* in_use_ = nullptr;
  InstanceBuffer instances_;
  MeshTextures textures_;  // before the meshes, which hold its textures
  GpuMeshCache meshes_;
  Light light_{};
  ShadowMap shadow_map_;
  InstanceBuffer shadow_instances_;
  ShadowMethod shadow_method_ = ShadowMethod::kMap;
  BlobShadowPass blob_pass_;
  SkinnedPass skinned_;  // the skinned meshes, drawn after the opaque instances

  // Scratch, kept between frames.
  std::vector<DrawItem> items_;
  std::vector<MeshInstance> upload_;
  std::vector<std::size_t> transparent_;
  std::vector<WorldBox> boxes_;
  std::vector<BlobShape> blob_shapes_;
  std::vector<Blob> blobs_;
  // The casters of the shadow map and what it holds: the light's view and each caster's model
  // matrix and mesh upload; a frame that would draw the same again keeps it.
  std::vector<MeshInstance> shadow_upload_;
  std::vector<const GpuMesh*> shadow_meshes_;
  // Per caster: 0 for both sides drawn, else the front face's winding (a closed model's back
  // faces lie behind its front faces from the light too, so they are left out).
  std::vector<GLenum> shadow_front_;
  std::vector<float> shadow_key_, last_shadow_key_;
  std::vector<std::uint64_t> shadow_serials_, last_shadow_serials_;
  int last_shadow_resolution_ = 0;
  // The map's casters' boxes (their meshes' own) and the width of two of its texels, for the
  // receivers' splits.
  std::vector<WorldBox> footprint_casters_;
  float footprint_margin_ = 0;
  std::vector<unsigned char> reads_map_;  // per opaque item, by MarkShadowed
  std::vector<Split> splits_;
  std::size_t split_count_ = 0;  // of splits_ in use this frame
  std::vector<unsigned char> tile_marks_;
  GLint scissor_[4] = {0, 0, 0, 0};  // the camera's, put back after a split
};

}  // namespace engine
