/*
 * Fits an orthographic view around a set of boxes along a light's direction, and draws depth
 * through such a view into a texture. The matrix goes to Begin, the casters are drawn, then End
 * puts back the framebuffer, viewport and scissor test that Begin stored in the members.
 * BindTexture then hands the depths to a shader. The depth test, depth mask and blending stay as
 * Begin set them.
 */
#include "engine/render/internal/shadow_map.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/math/quaternion.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

constexpr float kReceiverDepth = 50;  // world units beyond the farthest caster

}  // namespace

Mat4 FitLightViewProjection(Vec3 direction, const std::vector<WorldBox>& boxes) {
  if (boxes.empty()) return Mat4::Identity();
  Vec3 f = direction.Normalized();
  // A light nearly straight up or down is almost parallel to the y axis, where the cross product
  // below shrinks towards zero; z then serves as up.
  Vec3 up = std::fabs(f.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
  Vec3 r = up.Cross(f).Normalized();
  Vec3 u = f.Cross(r);
  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (const WorldBox& b : boxes)
    for (int i = 0; i < 8; ++i) {
      // The bits of i pick the corner: 5 is binary 101, so max.x, min.y, max.z.
      Vec3 p{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
      Vec3 l{p.Dot(r), p.Dot(u), p.Dot(f)};
      lo = {std::min(lo.x, l.x), std::min(lo.y, l.y), std::min(lo.z, l.z)};
      hi = {std::max(hi.x, l.x), std::max(hi.y, l.y), std::max(hi.z, l.z)};
    }
  // Light space (right, up, forward) to the unit cube: x and y to -1..1, depth to -1..1. The
  // depth reaches well past the casters, so that the ground they stand on (which need not cast)
  // is inside it.
  hi.z += kReceiverDepth;
  lo.z -= 1;
  // A range with almost no extent gets a scale of 1 instead of a division by zero.
  auto scale = [](float a, float b) { return b - a > 1e-4f ? 2 / (b - a) : 1.0f; };
  float sx = scale(lo.x, hi.x), sy = scale(lo.y, hi.y), sz = scale(lo.z, hi.z);
  Mat4 m;
  const Vec3 axes[3] = {r, u, f};
  const float s[3] = {sx, sy, sz};
  // Moves the middle of the range to 0 after scaling: x from -10 to 30 gives a scale of 0.05 and
  // an offset of -0.5, so -10 lands on -1 and 30 on 1.
  const float offset[3] = {-(lo.x + hi.x) / 2 * sx, -(lo.y + hi.y) / 2 * sy,
                           -(lo.z + hi.z) / 2 * sz};
  for (int row = 0; row < 3; ++row) {
    m.at(row, 0) = axes[row].x * s[row];
    m.at(row, 1) = axes[row].y * s[row];
    m.at(row, 2) = axes[row].z * s[row];
    m.at(row, 3) = offset[row];
  }
  m.at(3, 0) = m.at(3, 1) = m.at(3, 2) = 0;
  m.at(3, 3) = 1;
  return m;
}

ShadowMap::ShadowMap(gl::Functions& gl)
    : gl_(gl),
      program_(gl, kShadowShader),
      view_projection_(program_.Uniform("u_light_view_projection")) {}

ShadowMap::~ShadowMap() {
  if (framebuffer_) gl_.DeleteFramebuffers(1, &framebuffer_);
  if (texture_) gl_.DeleteTextures(1, &texture_);
}

void ShadowMap::Begin(int resolution, const Mat4& light_view_projection) {
  gl_.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &saved_framebuffer_);
  gl_.GetIntegerv(GL_VIEWPORT, saved_viewport_);
  GLint scissor = 0;
  gl_.GetIntegerv(GL_SCISSOR_TEST, &scissor);
  saved_scissor_ = scissor != 0;
  if (resolution != resolution_ || !texture_) {
    if (framebuffer_) gl_.DeleteFramebuffers(1, &framebuffer_);
    if (texture_) gl_.DeleteTextures(1, &texture_);
    resolution_ = resolution;
    gl_.GenTextures(1, &texture_);
    gl_.BindTexture(GL_TEXTURE_2D, texture_);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, resolution, resolution, 0,
                   GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // With depth comparison on, linear filtering may blend neighbouring comparison results, which
    // softens shadow edges.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl_.GenFramebuffers(1, &framebuffer_);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    GLenum none = GL_NONE;
    gl_.DrawBuffers(1, &none);
    gl_.ReadBuffer(GL_NONE);
    GLenum status = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER);
    // Bound back before the check, so that a throw leaves the caller's framebuffer in place; the
    // viewport and scissor test are still untouched here.
    gl_.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved_framebuffer_));
    if (status != GL_FRAMEBUFFER_COMPLETE)
      throw RenderError("render: the shadow map's framebuffer is incomplete (status " +
                        std::to_string(status) + "); turn the light's shadows_ off");
  }
  gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  // A clear obeys the scissor test and the depth mask, so both are set before it; otherwise old
  // depths could survive.
  gl_.Disable(GL_SCISSOR_TEST);
  gl_.Viewport(0, 0, resolution_, resolution_);
  gl_.DepthMask(GL_TRUE);
  gl_.Clear(GL_DEPTH_BUFFER_BIT);
  gl_.Enable(GL_DEPTH_TEST);
  gl_.Disable(GL_BLEND);
  program_.Use();
  gl_.UniformMatrix4fv(view_projection_, 1, GL_FALSE, light_view_projection.m.data());
}

void ShadowMap::End() {
  gl_.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved_framebuffer_));
  gl_.Viewport(saved_viewport_[0], saved_viewport_[1], saved_viewport_[2], saved_viewport_[3]);
  if (saved_scissor_) gl_.Enable(GL_SCISSOR_TEST);
}

void ShadowMap::BindTexture(int unit) const {
  gl_.ActiveTexture(GL_TEXTURE0 + unit);
  gl_.BindTexture(GL_TEXTURE_2D, texture_);
  // Unit 0 becomes active again, so that later texture binds go there and not to `unit`.
  gl_.ActiveTexture(GL_TEXTURE0);
}

}  // namespace engine
