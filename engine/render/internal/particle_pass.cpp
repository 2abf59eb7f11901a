/*
 * Rebuilds all particle quads on the CPU for each camera, since their corners follow its right and
 * up axes, then uploads and draws them together. They are not sorted by depth, and with no
 * particles GL is left untouched.
 */
#include "engine/render/internal/particle_pass.h"

#include <algorithm>

#include "engine/effects/particle_emitter.h"
#include "engine/render/draw_registry.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "engine/view/camera.h"

namespace engine {

// Each attribute is location, float count and byte offset: 3 floats of position end at 12, 4 of
// colour at 28.
ParticlePass::ParticlePass(gl::Functions& gl)
    : gl_(gl),
      program_(gl, kParticleShader),
      view_projection_(program_.Uniform("u_view_projection")),
      vertex_array_(gl, sizeof(Vertex), {{0, 3, 0}, {1, 4, 12}, {2, 2, 28}}) {}

void ParticlePass::Draw(const DrawRegistry& registry, const Camera& camera,
                        const Mat4& view_projection, bool issue_draws, RenderStats& stats) {
  vertices_.clear();
  Vec3 right = camera.node().right(), up = camera.node().up();
  for (const ParticleEmitter* e : registry.particle_emitters()) {
    for (const Particle& p : e->particles()) {
      // The share of life left scales alpha: age 1 of 4 gives 0.75. A lifetime of 0 gives 0, which
      // also avoids the division.
      float life = p.lifetime > 0 ? std::clamp(1 - p.age / p.lifetime, 0.0f, 1.0f) : 0;
      Color c = p.color;
      float a = c.a * life;
      float half = p.size * 0.5f;
      Vec3 r = right * half, u = up * half;
      Vec3 corners[4] = {p.position - r - u, p.position + r - u, p.position + r + u,
                         p.position - r + u};
      const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      const int order[6] = {0, 1, 2, 2, 3, 0};
      for (int k : order)
        vertices_.push_back(
            {corners[k].x, corners[k].y, corners[k].z, c.r, c.g, c.b, a, uvs[k][0], uvs[k][1]});
      ++stats.particles;
    }
  }
  if (vertices_.empty()) return;
  program_.Use();
  gl_.UniformMatrix4fv(view_projection_, 1, GL_FALSE, view_projection.m.data());
  vertex_array_.Upload(vertices_);
  gl_.Enable(GL_BLEND);
  gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Overlapping sprites must blend rather than cut each other off by depth.
  gl_.DepthMask(GL_FALSE);
  if (issue_draws) gl_.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  ++stats.draw_calls;
  gl_.DepthMask(GL_TRUE);
}

}  // namespace engine
