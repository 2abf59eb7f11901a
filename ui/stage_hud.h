// The stage's own signs on the game screen: the stage number of the hole-phase HUD ("STAGE 3"
// for the third stage, "STAGE 13" when the list of stages comes round again), the player's coin
// total beside it, the stage card that comes in and goes out at every stage start with the
// player's place on the list (the strip: one mark a stage, those won this round, this one, those
// to come) and the look of the boss this stage ends with, and the hand that shows a new player
// how to drag the hole. The card's and the hand's movements are their animation controllers'
// clips (content), played by the Animator on each node.
#pragma once

#include <string>
#include <vector>

#include "engine/math/vector.h"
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
  engine::NodeRef strip_;         // on the card: one child with an image per stage, in order
  engine::NodeRef boss_mark_;     // on the card: an image tinted with the stage's boss colour

  // Editor values of the strip and the boss mark.
  engine::Color pip_won_color_{1, 1, 1, 1};
  engine::Color pip_current_color_{1, 0.95f, 0.3f, 1};
  engine::Color pip_ahead_color_{0.35f, 0.38f, 0.48f, 1};
  float pip_current_scale_ = 1.35f;
  std::vector<engine::Color> boss_looks_;  // one a stage; a stage without one shows white

  // "STAGE 1" for the index 0.
  static std::string StageText(int stage_idx);
  // "STAGE 13" for the number 13.
  static std::string NumberText(int number);

  // Writes the stage number (stage_idx + 1) on the HUD and the card, the place on the strip
  // and the boss mark, and plays the card from its start.
  void ShowStage(int stage_idx);
  // The same with the number the player sees (ShownStageNumber).
  void ShowStageNumber(int stage_idx, int number);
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
    c.Field("strip_", &StageHud::strip_);
    c.Field("boss_mark_", &StageHud::boss_mark_);
    c.Field("pip_won_color_", &StageHud::pip_won_color_);
    c.Field("pip_current_color_", &StageHud::pip_current_color_);
    c.Field("pip_ahead_color_", &StageHud::pip_ahead_color_);
    c.Field("pip_current_scale_", &StageHud::pip_current_scale_);
    c.Field("boss_looks_", &StageHud::boss_looks_);
    c.Method("ShowStage", &StageHud::ShowStage);
  }

 private:
  void SetLabel(const engine::NodeRef& ref, const std::string& text);
  void ShowPlace(int stage_idx);
};
