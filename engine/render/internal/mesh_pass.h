// The lit meshes of a frame: gathers the registry's mesh renderers (their built-in shape, or
// the run-time mesh of a MeshHolder on the same node) and the held meshes of nodes without a
// renderer (grey) into one instance upload, opaque instances grouped by mesh and then the
// transparent ones; then draws them for each camera, the opaque ones instanced per mesh and
// the transparent ones one by one from the farthest in, lit by the first directional light.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/matrix.h"
#include "engine/math/vector.h"
#include "engine/render/internal/gl_functions.h"
#include "engine/render/internal/gpu_mesh_cache.h"
#include "engine/render/internal/mesh_instance.h"
#include "engine/render/internal/shader_program.h"

namespace engine {

class Camera;
class DrawRegistry;
struct RenderStats;

class MeshPass {
 public:
  explicit MeshPass(gl::Functions& gl);

  // Collects and uploads this frame's instances and light.
  void Gather(const DrawRegistry& registry, std::int64_t frame);
  // Draws the gathered instances as `camera` sees them; with `issue_draws` false, everything
  // but the draw calls.
  void Draw(const Camera& camera, const Mat4& view_projection, bool issue_draws,
            RenderStats& stats);
  // Lets go of run-time meshes no longer drawn.
  void EndFrame(std::int64_t frame) { meshes_.DropUnused(frame); }

 private:
  struct DrawItem {
    const GpuMesh* mesh;
    MeshInstance instance;
    Vec3 position;
    bool transparent;
  };
  struct Light {
    Vec3 direction;
    Color color;
    float ambient;
  };

  gl::Functions& gl_;
  ShaderProgram program_;
  GLint view_projection_, eye_, light_direction_, light_color_, ambient_;
  InstanceBuffer instances_;
  GpuMeshCache meshes_;
  Light light_{};

  // Scratch, kept between frames.
  std::vector<DrawItem> items_;
  std::vector<MeshInstance> upload_;
  std::vector<std::size_t> transparent_;
};

}  // namespace engine
