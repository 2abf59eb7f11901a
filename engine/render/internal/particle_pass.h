// The particles of a frame: every registered emitter's living particles as round sprites
// facing the camera, fading with age, blended over the meshes in one draw.
#pragma once

#include <vector>

#include "engine/math/matrix.h"
#include "engine/render/internal/gl_functions.h"
#include "engine/render/internal/shader_program.h"
#include "engine/render/internal/stream_vertices.h"

namespace engine {

class Camera;
class DrawRegistry;
struct RenderStats;

class ParticlePass {
 public:
  explicit ParticlePass(gl::Functions& gl);

  void Draw(const DrawRegistry& registry, const Camera& camera, const Mat4& view_projection,
            bool issue_draws, RenderStats& stats);

 private:
  struct Vertex {
    float x, y, z, r, g, b, a, u, v;
  };

  gl::Functions& gl_;
  ShaderProgram program_;
  GLint view_projection_;
  StreamVertices vertex_array_;
  std::vector<Vertex> vertices_;  // scratch, kept between frames
};

}  // namespace engine
