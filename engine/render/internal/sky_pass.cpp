#include "engine/render/internal/sky_pass.h"

#include "engine/render/draw_registry.h"
#include "engine/render/renderer.h"
#include "engine/render/sky_gradient.h"

namespace engine {

SkyPass::SkyPass(gl::Functions& gl)
    : gl_(gl),
      program_(gl, kSkyShader),
      bottom_(program_.Uniform("u_bottom")),
      top_(program_.Uniform("u_top")),
      horizon_(program_.Uniform("u_horizon")) {
  gl_.GenVertexArrays(1, &vao_);
}

SkyPass::~SkyPass() {
  if (vao_) gl_.DeleteVertexArrays(1, &vao_);
}

void SkyPass::Draw(const DrawRegistry& registry, bool issue_draws, RenderStats& stats) {
  if (registry.skies().empty()) return;
  const SkyGradient& sky = *registry.skies().front();
  program_.Use();
  gl_.Uniform3f(bottom_, sky.bottom_.r, sky.bottom_.g, sky.bottom_.b);
  gl_.Uniform3f(top_, sky.top_.r, sky.top_.g, sky.top_.b);
  gl_.Uniform1f(horizon_, sky.horizon_);
  // At the far plane, tested against the depth the opaque meshes left: only the pixels nothing
  // covers are painted (the clear's depth is 1).
  gl_.Enable(GL_DEPTH_TEST);
  gl_.DepthFunc(GL_LEQUAL);
  gl_.DepthMask(GL_FALSE);
  gl_.Disable(GL_BLEND);
  gl_.BindVertexArray(vao_);
  if (issue_draws) gl_.DrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.draw_calls;
  gl_.DepthMask(GL_TRUE);
}

}  // namespace engine
