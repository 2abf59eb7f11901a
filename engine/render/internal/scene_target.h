// The 3D scene drawn at a lower resolution than the framebuffer: a colour and a depth texture
// with their framebuffer, drawn into in place of the framebuffer's own pixels and then
// stretched over the game's screen in it, filtered linearly (engine/render/scene_resolution.h).
#pragma once

#include "engine/render/internal/gl_functions.h"
#include "engine/render/internal/shader_program.h"

namespace engine {

struct RenderStats;

class SceneTarget {
 public:
  explicit SceneTarget(gl::Functions& gl);
  ~SceneTarget();
  SceneTarget(const SceneTarget&) = delete;
  SceneTarget& operator=(const SceneTarget&) = delete;

  // Makes the textures `width` x `height` (again when that changed), binds their framebuffer
  // and clears it to `r, g, b` and the far depth. Remembers the framebuffer bound for End.
  // Throws RenderError when the driver cannot draw into them.
  void Begin(int width, int height, float r, float g, float b);
  // Binds the framebuffer Begin found again.
  void End();
  // Draws the picture over the framebuffer's pixels `x, y, width, height` (from the
  // bottom-left), without the depth test.
  void Show(int x, int y, int width, int height, bool issue_draws, RenderStats& stats);

 private:
  gl::Functions& gl_;
  ShaderProgram program_;
  GLint scene_;
  GLuint vao_ = 0, framebuffer_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
  GLint saved_framebuffer_ = 0;
};

}  // namespace engine
