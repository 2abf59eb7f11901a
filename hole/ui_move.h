// Drifts a popup straight up to 120 pixels above the screen point it was given, at most 6
// pixels a frame (and not while the game is paused).
#pragma once

#include "engine/math/vector.h"
#include "engine/scene/component.h"

class UiMove : public engine::Component {
 public:
  static constexpr float kRise = 120;
  static constexpr float kStepPixels = 6;

  // Makes the popup drift from wherever it stands to `start` + (0, 120).
  void SetParameter(engine::Vec2 start);
  void HandleFrame();

  bool is_move_ = false;
  engine::Vec2 end_pos_{};

  static void Describe(engine::ClassBuilder<UiMove>&) {}
};
