// Keeps its UI node (on a screen-space canvas, where a node's position is its pixel position)
// at the screen point of `target_` as the main camera sees it, late in each frame. The hole's
// gauge rides on the hole with it when the camera's view is held over the ground and the hole
// is no longer in the middle of the screen. Without a main camera, or with the target behind
// it, the node stays where it is.
//
// With fit_radius_ above 0 the node's rectangle is also sized to a disc of that radius (times
// the target's scale x) lying flat around the target, as the camera sees it: its width is the
// disc's extent along world x, its height along world z. The gauge's ring so stays around the
// hole's rim however the hole grows and the camera backs off.
#pragma once

#include "engine/math/vector.h"
#include "engine/scene/component.h"

namespace engine {
class Camera;
}

class ScreenPointFollower : public engine::Component {
 public:
  engine::NodeRef target_;  // editor
  float fit_radius_ = 0;    // editor; 0 leaves the rectangle's size alone

  void HandleLateFrame();

  // The size in pixels of a flat disc of `radius` around `centre`, seen by `camera`: its
  // extent along world x and along world z; zero when a point of it is behind the camera.
  static engine::Vec2 DiscPixelSize(const engine::Camera& camera, engine::Vec3 centre,
                                    float radius);

  static void Describe(engine::ClassBuilder<ScreenPointFollower>& c);

 private:
  void FitTo(const engine::Camera& camera, const engine::Node& target);
};
