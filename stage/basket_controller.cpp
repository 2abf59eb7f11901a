/*
 * Takes the hand's z once, at the first frame, and its height again every frame, so a hand that
 * swings forward or back during the lift never moves the basket along z.
 */
#include "stage/basket_controller.h"

#include "engine/scene/class_table.h"
#include "engine/scene/node.h"

void BasketController::HandleFirstFrame() {
  // Without a hand, z keeps its content value.
  if (engine::Node* hand = Resolve(hand_)) hand_z_pos = hand->position().z;
}

void BasketController::HandleFrame() {
  // Without the hand the basket stays where it is.
  if (engine::Node* hand = Resolve(hand_))
    node().SetPosition({0, hand->position().y + height_above_hand_, hand_z_pos});
}

void BasketController::Describe(engine::ClassBuilder<BasketController>& c) {
  c.Field("hand_", &BasketController::hand_);
  c.Field("hand_z_pos", &BasketController::hand_z_pos);
  c.Field("height_above_hand_", &BasketController::height_above_hand_);
}
IRONSINK_COMPONENT(BasketController);
