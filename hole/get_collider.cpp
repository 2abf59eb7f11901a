#include "hole/get_collider.h"

#include "engine/loop/runtime.h"
#include "engine/physics/collider.h"
#include "engine/scene/node.h"
#include "hole/fall_object_weight.h"
#include "hole/hole_controller.h"
#include "stage/stage_controller.h"

void GetCollider::HandleFirstFrame() {
  if (engine::Node* parent = node().parent()) hole_controller_ = parent->Get<HoleController>();
}

void GetCollider::HandleTriggerEntry(engine::Collider& other) {
  engine::Node& captured = other.node();
  if (!stage_controller_ || !hole_controller_) {
    runtime().log().Error("capture at \"" + node().Path() + "\" before the stage was wired: \"" +
                          captured.Path() + "\" not counted");
    return;
  }
  stage_controller_->falled_.push_back(captured.tag());
  float weight = FallObjectWeight(captured.tag()) * stage_controller_->weight_magnification_;
  hole_controller_->AddGauge(weight);
  runtime().scene().Destroy(&captured, kRemoveAfter);
}

IRONSINK_COMPONENT(GetCollider);
