// The capture trigger below the hole: every object that reaches it is recorded in the stage's
// list of captures, counted on the hole's gauge with its weight, and removed 3 seconds later.
#pragma once

#include "engine/scene/component.h"

namespace engine {
class Collider;
}
class HoleController;
class StageController;

class GetCollider : public engine::Component {
 public:
  static constexpr float kRemoveAfter = 3;

  void SetStageController(StageController* stagecontroller);
  void HandleFirstFrame();
  void HandleTriggerEntry(engine::Collider& other);

  engine::ComponentRef<HoleController> hole_controller_;
  engine::ComponentRef<StageController> stage_controller_;

  static void Describe(engine::ClassBuilder<GetCollider>&) {}
};
