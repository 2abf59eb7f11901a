// The directional light's shadow map: a square depth texture drawn as the light sees the
// meshes, through an orthographic view fitted around what the camera sees, and read by the
// mesh shader with depth comparison.
#pragma once

#include <vector>

#include "engine/math/matrix.h"
#include "engine/math/vector.h"
#include "engine/render/internal/gl_functions.h"
#include "engine/render/internal/shader_program.h"
#include "engine/render/internal/world_box.h"

namespace engine {

// The light's view and projection that holds every box of `boxes` (world space) as seen along
// `direction`, and in depth what lies up to 50 units behind them; the identity for no box.
Mat4 FitLightViewProjection(Vec3 direction, const std::vector<WorldBox>& boxes);

class ShadowMap {
 public:
  explicit ShadowMap(gl::Functions& gl);
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  // Makes the texture `resolution` texels square (again if it changed), binds its framebuffer
  // with a viewport over it, clears it and uses the depth program with `light_view_projection`.
  // Remembers the framebuffer, viewport and scissor test in use for End.
  void Begin(int resolution, const Mat4& light_view_projection);
  // Puts back what Begin found.
  void End();
  // Binds the texture to texture unit `unit`.
  void BindTexture(int unit) const;
  int resolution() const { return resolution_; }

 private:
  gl::Functions& gl_;
  ShaderProgram program_;
  GLint view_projection_;
  GLuint framebuffer_ = 0, texture_ = 0;
  int resolution_ = 0;
  GLint saved_framebuffer_ = 0;
  GLint saved_viewport_[4] = {0, 0, 0, 0};
  bool saved_scissor_ = false;
};

}  // namespace engine
