// The background gradient of the first enabled SkyGradient, painted into the current viewport
// behind everything else: drawn after the opaque meshes, at the far plane with the depth test,
// so only the pixels they leave uncovered are shaded (no depth written).
#pragma once

#include "engine/render/internal/gl_functions.h"
#include "engine/render/internal/shader_program.h"

namespace engine {

class DrawRegistry;
struct RenderStats;

class SkyPass {
 public:
  explicit SkyPass(gl::Functions& gl);
  ~SkyPass();
  SkyPass(const SkyPass&) = delete;
  SkyPass& operator=(const SkyPass&) = delete;

  void Draw(const DrawRegistry& registry, bool issue_draws, RenderStats& stats);

 private:
  gl::Functions& gl_;
  ShaderProgram program_;
  GLint bottom_, top_, horizon_;
  GLuint vao_ = 0;  // empty: the vertices come from their numbers
};

}  // namespace engine
