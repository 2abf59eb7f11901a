/*
 * Turns a trigger entry into a capture: the tag joins the stage's list, the scaled weight goes to
 * the hole controller, and the object is scheduled for destruction. The hole controller is looked
 * up on the parent node at the first frame, while the stage controller is handed in from outside;
 * both must resolve before a capture counts.
 */
#include "hole/get_collider.h"

#include "engine/loop/runtime.h"
#include "engine/physics/collider.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "hole/fall_object_weight.h"
#include "hole/hole_controller.h"
#include "stage/stage_controller.h"

void GetCollider::SetStageController(StageController* stagecontroller) {
  stage_controller_ = stagecontroller;
}

void GetCollider::HandleFirstFrame() {
  if (engine::Node* parent = node().parent()) hole_controller_ = parent->Get<HoleController>();
}

void GetCollider::HandleTriggerEntry(engine::Collider& other) {
  engine::Node& captured = other.node();
  auto* stage_controller = Resolve(stage_controller_);
  auto* hole_controller = Resolve(hole_controller_);
  if (!stage_controller || !hole_controller) {
    runtime().log().Error("GetCollider: capture at \"" + node().Path() +
                          "\" with no stage controller or hole controller (not wired yet, or "
                          "gone): \"" +
                          captured.Path() + "\" not counted");
    // Returning here also skips the destruction below, so this component leaves an uncounted
    // object in the scene.
    return;
  }
  stage_controller->falled_.push_back(captured.tag());
  // Tag "3" with a magnification of 2 gives 14.4 * 2 = 28.8.
  float weight = FallObjectWeight(captured.tag()) * stage_controller->weight_magnification_;
  hole_controller->AddGauge(weight);
  runtime().scene().Destroy(&captured, kRemoveAfter);
}

IRONSINK_COMPONENT(GetCollider);
