// Keeps a camera rig's view over the stage's ground. The rig itself goes where the game puts it
// (the hole camera's rig stands on the hole); late in each frame this component shifts the
// rig's node "Center" sideways and along the ground, by as little as it takes, so that the rays
// through the four corners of the rig's camera ("Center/Rot/Zoom/MainCamera") meet the top of
// the ground inside its bounds, and no sky shows at a stage edge. Where the view is wider or
// deeper than the ground, it is centred on the ground in that direction instead.
//
// The ground's bounds come from content: the box around every renderer below `ground_`, less
// `margin_` on every side.
// Nothing happens while the rig's camera is not drawing (disabled, or its node inactive).
#pragma once

#include "engine/math/bounds.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"

namespace engine {
class Camera;
class Node;
}  // namespace engine

class GroundFraming : public engine::Component {
 public:
  engine::NodeRef ground_;  // editor: the node whose renderers show the ground
  float margin_ = 0.5f;     // editor: world units kept between a corner point and the edge

  void HandleLateFrame();

  // Where the ray through the screen point (x, y pixels) of `camera` meets the horizontal plane
  // at `height`; false when the ray does not go down to it.
  static bool GroundPoint(const engine::Camera& camera, engine::Vec2 screen, float height,
                          engine::Vec3* out);

  // The horizontal shift (x, z; y is 0) that brings the camera's corner points on the plane at
  // the top of `ground` inside it, as small as it can be; zero when a corner ray misses the
  // plane.
  static engine::Vec3 ShiftOntoGround(const engine::Camera& camera, const engine::Bounds& ground);

  // The bounds the corner points are kept in: the ground's, `margin_` in from every side where
  // the ground is wider than twice that.
  engine::Bounds Inner(const engine::Bounds& ground) const;

  static void Describe(engine::ClassBuilder<GroundFraming>& c);
};
