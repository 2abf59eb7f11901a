// The stage's own signs on the game screen: the stage number of the hole-phase HUD ("STAGE 3"
// for the third stage), the player's coin total beside it, the stage card that comes in and goes
// out at every stage start, and the hand that shows a new player how to drag the hole. The card's
// and the hand's movements are their animation controllers' clips (content), played by the Animator
// on each node.
#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/node.h"

class StageHud : public engine::Component {
 public:
  // Scene references.
  engine::NodeRef stage_number_;  // a text label under the hole-phase UI root
  engine::NodeRef card_;          // the stage card; its Animator has the state "Show"
  engine::NodeRef card_text_;     // the card's text label
  engine::NodeRef drag_hint_;     // the hand; its Animator waits out the card, then loops
  engine::NodeRef coins_;         // a text label under the hole-phase UI root: the coin total

  // "STAGE 1" for the index 0.
  static std::string StageText(int stage_idx);

  // Writes the stage number on the HUD and the card and plays the card from its start.
  void ShowStage(int stage_idx);
  // Writes the coin total on the HUD ("1,250" for 1250).
  void ShowCoins(int total);
  void ShowDragHint(bool shown);
  bool drag_hint_shown() const;

  static void Describe(engine::ClassBuilder<StageHud>& c) {
    c.Field("stage_number_", &StageHud::stage_number_);
    c.Field("card_", &StageHud::card_);
    c.Field("card_text_", &StageHud::card_text_);
    c.Field("drag_hint_", &StageHud::drag_hint_);
    c.Field("coins_", &StageHud::coins_);
    c.Method("ShowStage", &StageHud::ShowStage);
  }

 private:
  void SetLabel(const engine::NodeRef& ref, const std::string& text);
};
