// Where on the screen the shadow map can darken a large flat receiver (the ground): the screen is
// cut into square tiles, a tile is shadowed when the screen outline of some caster's footprint on
// the receiver touches it, and the tiles are merged into rectangles of one kind. The renderer
// draws the receiver whole with the program that does not read the map and then again with the
// one that does only inside the shadowed rectangles: the same picture, since the map lets all
// the light through outside every footprint, for a fraction of the texture reads.
//
// A caster's footprint is its box, widened by a margin (the map's filtering reaches a texel
// beyond a caster's edge), swept along the light down through the receiver's height: a convex
// piece of space, whose outline on the screen marks the tiles it touches. A caster whose top is
// not above the receiver's top shades no part of it seen from above, and one whose sweep
// misses the receiver's box shades none of it: both are left out. When the light does not
// shine downwards, or a footprint's corner lies behind the camera, the whole viewport counts
// as shadowed.
#pragma once

#include <vector>

#include "engine/math/matrix.h"
#include "engine/math/vector.h"
#include "engine/render/internal/world_box.h"

namespace engine {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;  // framebuffer pixels from the bottom-left
  bool operator==(const PixelRect&) const = default;
};

struct ReceiverSplit {
  std::vector<PixelRect> shadowed;  // where the map is read
  std::vector<PixelRect> lit;       // where it is not; together they cover the viewport once
};

struct FootprintQuery {
  const std::vector<WorldBox>* casters = nullptr;
  Vec3 light_direction;  // from the light into the scene
  float margin = 0;      // world units around each caster
  WorldBox receiver;
  Mat4 view_projection;  // the camera's
  PixelRect viewport;    // the camera's, in framebuffer pixels
  int tile = 16;         // pixels
};

// The screen box, in framebuffer pixels, of `box` as `view_projection` sees it in `viewport`,
// clipped to the viewport (empty when it lies outside); false when a corner is behind the eye.
bool ScreenBox(const WorldBox& box, const Mat4& view_projection, PixelRect viewport,
               PixelRect& out);

// Whether the shadow of `caster`, grown by `margin` each way, can fall on some point of `box`:
// the grown caster swept along the light `direction` (unit, from the light into the scene)
// meets the box. False for an empty box.
bool ShadowCanReach(const WorldBox& caster, Vec3 direction, float margin, const WorldBox& box);

// Splits the query's viewport into shadowed and lit rectangles; replaces `out`'s contents.
// Keeps `scratch` (the tile marks) between calls.
void SplitReceiver(const FootprintQuery& query, std::vector<unsigned char>& scratch,
                   ReceiverSplit& out);

}  // namespace engine
