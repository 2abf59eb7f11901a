// A thrown weight: takes its value from its kind, picks a landing point inside the basket,
// flies there along a parabola while it spins, and on landing adds itself to the stage's
// total and basket count and comes to rest in the basket.
#pragma once

#include "engine/loop/routine.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"

namespace engine {
class Node;
}

class StageController;

class GenerateAction : public engine::Component {
 public:
  // The number of object kinds ("0" to "8").
  static constexpr int kKindCount = 9;
  // The base weight of an object kind; 0 for kind 8 and anything outside 0 to 8.
  static float BaseWeight(int num);

  void SetStageController(StageController* stagecontroller);
  void SetBasket(engine::Node* basket) { basket_ = basket; }
  // Sets the weight and spin of kind `num`, picks the landing point and starts the flight.
  void SetParameter(int num);

  // The spin.
  void HandleFrame();

  static void Describe(engine::ClassBuilder<GenerateAction>& c);

  engine::ComponentRef<StageController> stage_controller_;
  engine::NodeRef basket_;
  float weight_ = 0;
  engine::Vec3 rot_{};
  engine::NodeRef endPos;
  float flightTime = 1;  // editor: seconds of routine time from the hole to the basket
  float speedRate = 1;   // editor: routine time runs this many times faster than frame time
  static constexpr float gravity = -250;

 private:
  engine::Routine Jump(engine::Vec3 endPos, float flightTime, float speedRate, float gravity);
};
