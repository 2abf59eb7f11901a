// Keeps its node's horizontal scale at `scale` (the height stays 1), every frame.
#pragma once

#include "engine/scene/component.h"

class HoleScale : public engine::Component {
 public:
  float scale = 1;

  void HandleFrame();

  static void Describe(engine::ClassBuilder<HoleScale>& c) { c.Field("scale", &HoleScale::scale); }
};
