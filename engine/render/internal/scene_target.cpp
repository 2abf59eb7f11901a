/*
 * Draws the scene into an off-screen colour and depth texture, then stretches the colour over a
 * rectangle of another framebuffer. The order is Begin, the scene's draws, End, Show: Begin saves
 * the draw framebuffer that End binds again, and Show samples the colour texture, which must not
 * be the target at that moment. The textures are kept from one Begin to the next while the size
 * stays the same.
 */
#include "engine/render/internal/scene_target.h"

#include <string>

#include "engine/render/renderer.h"

namespace engine {

SceneTarget::SceneTarget(gl::Functions& gl)
    : gl_(gl), program_(gl, kSceneCopyShader), scene_(program_.Uniform("u_scene")) {
  // It holds no attributes, as the copy shader works from gl_VertexID, but a core profile still
  // needs a vertex array bound to draw.
  gl_.GenVertexArrays(1, &vao_);
}

SceneTarget::~SceneTarget() {
  if (framebuffer_) gl_.DeleteFramebuffers(1, &framebuffer_);
  if (color_) gl_.DeleteTextures(1, &color_);
  if (depth_) gl_.DeleteTextures(1, &depth_);
  if (vao_) gl_.DeleteVertexArrays(1, &vao_);
}

void SceneTarget::Begin(int width, int height, float r, float g, float b) {
  gl_.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &saved_framebuffer_);
  if (width != width_ || height != height_ || !framebuffer_) {
    if (framebuffer_) gl_.DeleteFramebuffers(1, &framebuffer_);
    if (color_) gl_.DeleteTextures(1, &color_);
    if (depth_) gl_.DeleteTextures(1, &depth_);
    width_ = width;
    height_ = height;
    gl_.GenTextures(1, &color_);
    gl_.BindTexture(GL_TEXTURE_2D, color_);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   nullptr);
    // The default minifying filter reads mipmaps, and with level 0 alone the texture would be
    // incomplete.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Repeating, the default, would let linear filtering blend the opposite edge into the border
    // pixels.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl_.GenTextures(1, &depth_);
    gl_.BindTexture(GL_TEXTURE_2D, depth_);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT,
                   GL_UNSIGNED_INT, nullptr);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl_.GenFramebuffers(1, &framebuffer_);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    GLenum color = GL_COLOR_ATTACHMENT0;
    gl_.DrawBuffers(1, &color);
    GLenum status = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER);
    // The caller's framebuffer is bound again before the check, so a throw does not leave the
    // incomplete one bound.
    gl_.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved_framebuffer_));
    if (status != GL_FRAMEBUFFER_COMPLETE)
      throw RenderError("render: the scene's lower-resolution framebuffer is incomplete (status " +
                        std::to_string(status) +
                        "); set scene_resolution.enabled to false in project.json");
  }
  gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  // Clear obeys the scissor box and the depth mask, so state left by earlier draws could keep part
  // of the old picture or depth.
  gl_.Disable(GL_SCISSOR_TEST);
  gl_.Viewport(0, 0, width_, height_);
  gl_.ClearColor(r, g, b, 1);
  gl_.DepthMask(GL_TRUE);
  gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SceneTarget::End() {
  gl_.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved_framebuffer_));
}

void SceneTarget::Show(int x, int y, int width, int height, bool issue_draws, RenderStats& stats) {
  gl_.Viewport(x, y, width, height);
  gl_.Disable(GL_DEPTH_TEST);
  gl_.Disable(GL_BLEND);
  gl_.Disable(GL_CULL_FACE);
  program_.Use();
  gl_.Uniform1i(scene_, 0);
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindTexture(GL_TEXTURE_2D, color_);
  gl_.BindVertexArray(vao_);
  // Vertices 0, 1 and 2 become the corners (-1,-1), (3,-1) and (-1,3), one triangle that covers
  // the viewport. The draw is counted even when it is not issued.
  if (issue_draws) gl_.DrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.draw_calls;
}

}  // namespace engine
