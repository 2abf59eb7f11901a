#include "engine/render/internal/blob_shadows.h"

#include <algorithm>
#include <cmath>

#include "engine/render/renderer.h"

namespace engine {
namespace {

constexpr float kFlatness = 0.25f;      // a floor's height against its narrower side, at most
constexpr float kFloorWidth = 2;        // a floor's width against its caster's, each way, at least
constexpr float kSink = 0.25f;          // how far a caster may sink into its floor, of its height
constexpr float kFadeSizes = 3;         // the height of a caster's size where its blob is gone
constexpr float kSpread = 1.25f;        // the blob's radius against the caster's half width
constexpr float kStretch = 0.3f;        // and what the light's slant adds to it
constexpr float kLowestLight = -0.15f;  // a light this close to level carries blobs no further

bool Flat(const WorldBox& b) {
  const Vec3 s = b.size();
  return s.y <= kFlatness * std::min(s.x, s.z);
}

}  // namespace

void PlaceBlobs(const std::vector<BlobShape>& shapes, Vec3 direction, float darkness,
                std::vector<Blob>& blobs) {
  blobs.clear();
  if (darkness <= 0) return;
  const Vec3 d = direction.Normalized();
  // The floors first: few, and every caster looks through them.
  std::vector<const WorldBox*> floors;
  for (const BlobShape& s : shapes)
    if (Flat(s.box)) floors.push_back(&s.box);
  for (const BlobShape& s : shapes) {
    if (!s.casts || Flat(s.box)) continue;
    const Vec3 c = s.box.center(), size = s.box.size();
    const WorldBox* floor = nullptr;
    for (const WorldBox* f : floors) {
      const Vec3 fs = f->size();
      if (f->max.y > s.box.min.y + kSink * size.y) continue;
      if (c.x < f->min.x || c.x > f->max.x || c.z < f->min.z || c.z > f->max.z) continue;
      if (fs.x < kFloorWidth * size.x || fs.z < kFloorWidth * size.z) continue;
      if (!floor || f->max.y > floor->max.y) floor = f;
    }
    if (!floor) continue;
    const float top = floor->max.y;
    const float rise = std::max(0.0f, s.box.min.y - top);
    const float largest = std::max({size.x, size.y, size.z});
    const float fade = 1 - rise / (kFadeSizes * largest);
    if (fade <= 0) continue;
    // Where the light carries the caster's middle down to the floor.
    Vec3 offset{};
    if (d.y < kLowestLight) {
      const float t = (c.y - top) / -d.y;
      offset = {d.x * t, 0, d.z * t};
    }
    blobs.push_back({{c.x + offset.x, top, c.z + offset.z},
                     kSpread * size.x / 2 + kStretch * std::fabs(offset.x),
                     kSpread * size.z / 2 + kStretch * std::fabs(offset.z),
                     darkness * fade});
  }
}

float BlobDarkness(Vec3 direction, float strength, float ambient, float sun) {
  const float diffuse = std::max(0.0f, -direction.Normalized().y);
  const float lit = (1 - ambient) * diffuse * sun;
  const float whole = ambient + lit;
  if (whole <= 0) return 0;
  return std::clamp(strength * lit / whole, 0.0f, 1.0f);
}

BlobShadowPass::BlobShadowPass(gl::Functions& gl)
    : gl_(gl),
      program_(gl, kBlobShadowShader),
      view_projection_(program_.Uniform("u_view_projection")),
      vertex_array_(gl, sizeof(Vertex), {{0, 3, 0}, {1, 2, 12}, {2, 1, 20}}) {}

void BlobShadowPass::Draw(const std::vector<Blob>& blobs, const Mat4& view_projection,
                          bool issue_draws, RenderStats& stats) {
  if (blobs.empty()) return;
  vertices_.clear();
  for (const Blob& b : blobs) {
    const float x0 = b.center.x - b.radius_x, x1 = b.center.x + b.radius_x;
    const float z0 = b.center.z - b.radius_z, z1 = b.center.z + b.radius_z;
    const float y = b.center.y, a = b.opacity;
    const Vertex corners[4] = {
        {x0, y, z0, -1, -1, a}, {x1, y, z0, 1, -1, a}, {x1, y, z1, 1, 1, a}, {x0, y, z1, -1, 1, a}};
    for (int k : {0, 1, 2, 2, 3, 0})
      vertices_.push_back(corners[k]);
  }
  program_.Use();
  gl_.UniformMatrix4fv(view_projection_, 1, GL_FALSE, view_projection.m.data());
  vertex_array_.Upload(vertices_);
  gl_.Enable(GL_DEPTH_TEST);
  gl_.DepthMask(GL_FALSE);
  // The discs lie in their floor's top: pulled a little towards the eye, they win its depth.
  gl_.Enable(GL_POLYGON_OFFSET_FILL);
  gl_.PolygonOffset(-1, -2);
  gl_.Enable(GL_BLEND);
  // Black over what is there, by the disc's opacity; the alpha stays.
  gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  if (issue_draws) gl_.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  ++stats.draw_calls;
  gl_.Disable(GL_POLYGON_OFFSET_FILL);
  gl_.Disable(GL_BLEND);
  gl_.DepthMask(GL_TRUE);
}

}  // namespace engine
