// The card shown at the end of a battle: a title, a line of figures and a hint, each a text of
// the card's content with the battle's numbers put in place of its placeholders:
//   {stage} the stage number (1-based)     {weight} the weight of every blow
//   {hp} the boss's hit points             {hp_left} the hit points left
//   {blows} the blows that landed          {needed} the weight a full-speed battle needed
//   {coins} the coins the attempt paid
// (weights and hit points with one digit after the point). The texts go to the text labels of
// the children "Title", "Detail", "Hint" and "Coins"; `hint_size_` replaces `hint_` when the
// size upgrade is the one that would help. The coins count up: `coins_` shows {coins} rising
// from 0 to what was paid over `count_up_seconds_` of game time (at once for 0 seconds). An empty
// text leaves its label alone; a text whose label is missing, or an unknown placeholder, is logged
// as an error naming the card and stays visible.
//
// Content: {"type": "EndCard", "title_": "STAGE {stage} CLEAR", "detail_": "...", "hint_": "",
//           "coins_": "+{coins} COINS", "count_up_seconds_": 0.8}
#pragma once

#include <string>

#include "engine/scene/component.h"
#include "stage/battle_outcome.h"

class EndCard : public engine::Component {
 public:
  std::string title_;
  std::string detail_;
  std::string hint_;
  std::string hint_size_;
  std::string coins_;
  float count_up_seconds_ = 0;

  // Fills the labels from `outcome` and activates the card's node.
  void Show(const battle::Outcome& outcome);
  // `text` with the placeholders filled in; an unknown one is kept as it is and logged.
  std::string Fill(const std::string& text, const battle::Outcome& outcome) const;
  // The coins the count-up shows now.
  int coins_shown() const { return coins_shown_; }

  // Counts the coins up.
  void HandleFrame();

  static void Describe(engine::ClassBuilder<EndCard>& c) {
    c.Field("title_", &EndCard::title_);
    c.Field("detail_", &EndCard::detail_);
    c.Field("hint_", &EndCard::hint_);
    c.Field("hint_size_", &EndCard::hint_size_);
    c.Field("coins_", &EndCard::coins_);
    c.Field("count_up_seconds_", &EndCard::count_up_seconds_);
  }

 private:
  void SetLabel(const char* child, const std::string& text, const battle::Outcome& outcome);
  void ShowCoins();

  battle::Outcome shown_;  // the outcome on the card
  float counted_for_ = 0;  // seconds of the count-up so far
  int coins_shown_ = 0;
};
