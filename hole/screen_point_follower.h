// Keeps its UI node (on a screen-space canvas, where a node's position is its pixel position)
// at the screen point of `target_` as the main camera sees it, late in each frame. The hole's
// gauge rides on the hole with it when the camera's view is held over the ground and the hole
// is no longer in the middle of the screen. Without a main camera, or with the target behind
// it, the node stays where it is.
#pragma once

#include "engine/scene/component.h"

class ScreenPointFollower : public engine::Component {
 public:
  engine::NodeRef target_;  // editor

  void HandleLateFrame();

  static void Describe(engine::ClassBuilder<ScreenPointFollower>& c);
};
