/*
 * Shows the player's progress on the stage screen: stage number, strip of pips, boss mark, stage
 * card, coin total and drag hint. ShowStage leads to ShowStageNumber, which writes the texts, has
 * ShowPlace colour the strip and mark, and last plays the card. The nodes are resolved anew at
 * each call, and optional ones that are absent are passed over.
 */
#include "ui/stage_hud.h"

#include "engine/animation/animator.h"
#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "util/number_text.h"

IRONSINK_COMPONENT(StageHud);

std::string StageHud::StageText(int stage_idx) {
  return NumberText(stage_idx + 1);
}

std::string StageHud::NumberText(int number) {
  return "STAGE " + std::to_string(number);
}

void StageHud::SetLabel(const engine::NodeRef& ref, const std::string& text) {
  engine::Node* n = Resolve(ref);
  auto* label = n ? n->Get<engine::TextLabel>() : nullptr;
  if (!label) {
    runtime().log().Error("StageHud: no text label to show \"" + text +
                          "\" on; set stage_number_ and card_text_ to text label nodes in the "
                          "scene");
    return;
  }
  label->SetText(text);
}

void StageHud::ShowStage(int stage_idx) {
  // The index is 0-based and the shown number 1-based: index 0 reads "STAGE 1".
  ShowStageNumber(stage_idx, stage_idx + 1);
}

void StageHud::ShowPlace(int stage_idx) {
  if (engine::Node* strip = Resolve(strip_)) {
    // The children's order is the stages' order. For index 2, pips 0 and 1 are won, 2 is current
    // and the rest are ahead; an index past the last pip shows them all as won.
    for (std::size_t i = 0; i < strip->child_count(); ++i) {
      engine::Node* pip = strip->child(i);
      const int at = static_cast<int>(i);
      const engine::Color color = at < stage_idx    ? pip_won_color_
                                  : at == stage_idx ? pip_current_color_
                                                    : pip_ahead_color_;
      if (auto* image = pip->Get<engine::Image>()) image->SetColor(color);
      const float s = at == stage_idx ? pip_current_scale_ : 1.0f;
      // Set on the other pips too, so the one that was current before goes back to normal size.
      pip->SetLocalScale({s, s, 1});
    }
  }
  engine::Node* mark = Resolve(boss_mark_);
  if (auto* image = mark ? mark->Get<engine::Image>() : nullptr) {
    // The range test guards the lookup below; an index without a look gets white, which also
    // clears the colour of an earlier stage.
    const bool known = stage_idx >= 0 && static_cast<std::size_t>(stage_idx) < boss_looks_.size();
    image->SetColor(known ? boss_looks_[static_cast<std::size_t>(stage_idx)]
                          : engine::Color{1, 1, 1, 1});
  }
}

// `stage_idx` picks the pip and the boss look while `number` is only text, so a caller may show a
// number that differs from the place.
void StageHud::ShowStageNumber(int stage_idx, int number) {
  const std::string text = NumberText(number);
  SetLabel(stage_number_, text);
  ShowPlace(stage_idx);
  SetLabel(card_text_, text);
  engine::Node* card = Resolve(card_);
  // Checked after the texts and the strip, so a HUD without a card still has those updated.
  if (!card) return;
  card->SetActive(true);
  if (auto* animator = card->Get<engine::Animator>()) animator->Play("Show");
}

void StageHud::ShowCoins(int total) {
  if (coins_.empty()) return;  // a HUD without a coin total
  engine::Node* n = Resolve(coins_);
  auto* label = n ? n->Get<engine::TextLabel>() : nullptr;
  // A reference that is set but leads to no label is logged, unlike the empty one above.
  if (!label) {
    runtime().log().Error(
        "StageHud: coins_ is no text label, so the coin total is not shown; set "
        "it to a text label node in the scene");
    return;
  }
  label->SetText(number_text::Grouped(total));
}

void StageHud::ShowDragHint(bool shown) {
  engine::Node* hint = Resolve(drag_hint_);
  if (!hint) return;
  hint->SetActive(shown);
  // From its start: the hand waits for the stage card to go, then loops.
  if (auto* animator = hint->Get<engine::Animator>(); animator && shown) animator->Restart();
}

// Reads the node's own active flag rather than a stored copy; false when there is no hint node.
bool StageHud::drag_hint_shown() const {
  engine::Node* hint = Resolve(drag_hint_);
  return hint && hint->active_self();
}
