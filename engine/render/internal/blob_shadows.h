// Blob shadows: in place of the shadow map, a soft dark disc on the floor under each caster,
// all drawn in one call over the opaque meshes.
//
// Floors are the flat boxes among the frame's opaque meshes (no taller than a quarter of their
// narrower side: the ground, a mat, the hole's rim). A caster's floor is the highest flat box
// under it that holds the caster's middle and is at least twice as wide as the caster each way;
// its bottom may sink into the floor by a quarter of its height. A caster with no floor under
// it (one fallen below the ground) and a flat box cast nothing. The disc lies where the light
// carries the caster's middle onto the floor, a little wider than the caster, darkest at its
// middle, and fades out as the caster rises, until it is gone at three times the caster's size
// above the floor. The depth test hides it under whatever stands on the floor.
#pragma once

#include <vector>

#include "engine/math/matrix.h"
#include "engine/math/vector.h"
#include "engine/render/internal/gl_functions.h"
#include "engine/render/internal/shader_program.h"
#include "engine/render/internal/stream_vertices.h"
#include "engine/render/internal/world_box.h"

namespace engine {

struct RenderStats;

// One opaque mesh of the frame as blob shadows see it.
struct BlobShape {
  WorldBox box;
  bool casts = false;  // its renderer's casts_shadows_
};

struct Blob {
  Vec3 center;  // on the floor's top
  float radius_x = 0, radius_z = 0;
  float opacity = 0;  // the share of the floor's colour taken away at the middle
};

// The blobs of `shapes` for a light shining along `direction`, each at most `darkness` (0 to 1)
// dark; replaces the contents of `blobs`.
void PlaceBlobs(const std::vector<BlobShape>& shapes, Vec3 direction, float darkness,
                std::vector<Blob>& blobs);

// The share of a floor's colour a shadow takes away where the light reaches it straight down
// through a shade of `strength`, under a light of `ambient` (0 to 1) and brightness `sun`.
float BlobDarkness(Vec3 direction, float strength, float ambient, float sun);

class BlobShadowPass {
 public:
  explicit BlobShadowPass(gl::Functions& gl);

  // Draws `blobs` as `view_projection` sees them, after the opaque meshes: darkening what is
  // drawn, with the depth test and without writing depth.
  void Draw(const std::vector<Blob>& blobs, const Mat4& view_projection, bool issue_draws,
            RenderStats& stats);

 private:
  struct Vertex {
    float x, y, z;
    float u, v;  // -1 to 1 across the disc
    float opacity;
  };
  gl::Functions& gl_;
  ShaderProgram program_;
  GLint view_projection_;
  StreamVertices vertex_array_;
  std::vector<Vertex> vertices_;  // scratch, kept between frames
};

}  // namespace engine
