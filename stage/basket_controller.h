// Keeps the basket 2.8 above the character's hand, at world x 0 and the hand's starting z, so
// the basket rises and falls with the lifting.
#pragma once

#include "engine/scene/component.h"

namespace engine {
class Node;
}

class BasketController : public engine::Component {
 public:
  engine::NodeRef hand_;  // editor
  float hand_z_pos = 0;

  void HandleFirstFrame();
  void HandleFrame();

  static void Describe(engine::ClassBuilder<BasketController>& c);
};
