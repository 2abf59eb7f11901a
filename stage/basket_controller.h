// Keeps the basket `height_above_hand_` above the character's hand, at world x 0 and the hand's
// starting z, so the basket rises and falls with the lifting. The height is a content value:
// the distance from the hand's node to the basket's own origin (the middle of its floor) for
// the basket to rest on the hands.
#pragma once

#include "engine/scene/component.h"

namespace engine {
class Node;
}

class BasketController : public engine::Component {
 public:
  engine::NodeRef hand_;  // editor
  float hand_z_pos = 0;
  float height_above_hand_ = 2.8f;  // editor

  void HandleFirstFrame();
  void HandleFrame();

  static void Describe(engine::ClassBuilder<BasketController>& c);
};
