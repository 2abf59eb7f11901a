#include "stage/basket_controller.h"

#include "engine/scene/node.h"

void BasketController::HandleFirstFrame() {
  hand_z_pos = hand_->position().z;
}

void BasketController::HandleFrame() {
  node().SetPosition({0, hand_->position().y + 2.8f, hand_z_pos});
}

void BasketController::Describe(engine::ClassBuilder<BasketController>& c) {
  c.Field("hand_", &BasketController::hand_);
  c.Field("hand_z_pos", &BasketController::hand_z_pos);
}
IRONSINK_COMPONENT(BasketController);
