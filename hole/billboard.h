// Turns its node to the main camera's orientation every frame, so a label or popup on it faces
// the viewer. Without a main camera the node stays as it is.
#pragma once

#include "engine/scene/component.h"

class Billboard : public engine::Component {
 public:
  void HandleFrame();

  static void Describe(engine::ClassBuilder<Billboard>&) {}
};
