/*
 * Fills an end card's labels from a battle outcome and runs its coin count-up. Show keeps the
 * outcome, writes the texts and then activates the node; from then on HandleFrame raises
 * coins_shown_ towards the kept total and rewrites the coin label through ShowCoins. Both paths go
 * through SetLabel and Fill, so a placeholder is filled in the same way wherever it stands.
 */
#include "ui/end_card.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/ui/text_label.h"
#include "util/number_text.h"

IRONSINK_COMPONENT(EndCard);

namespace {

// The value of placeholder `name`, or false for a name the card does not know.
bool Value(std::string_view name, const battle::Outcome& o, std::string& out) {
  if (name == "stage")
    out = std::to_string(o.stage_number);
  else if (name == "weight")
    out = number_text::OneDecimal(o.weight);
  else if (name == "hp")
    out = number_text::OneDecimal(o.boss_hp);
  else if (name == "hp_left")
    out = number_text::OneDecimal(o.boss_hp_left);
  else if (name == "blows")
    out = std::to_string(o.blows);
  else if (name == "needed")
    out = number_text::OneDecimal(o.needed_weight);
  else if (name == "coins")
    out = number_text::Grouped(o.coins);
  else
    return false;
  return true;
}

}  // namespace

std::string EndCard::Fill(const std::string& text, const battle::Outcome& outcome) const {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t open = text.find('{', at);
    // A missing opening brace makes `close` npos too, so the one test below covers both cases. An
    // unclosed brace is plain text: "WON {stage" is copied as it stands, with no error logged.
    std::size_t close = open == std::string::npos ? open : text.find('}', open);
    if (close == std::string::npos) {
      out += text.substr(at);
      break;
    }
    out += text.substr(at, open - at);
    // The name without its braces: for "{hp}" at 0, `close` is 3 and the length 2. The view points
    // into `text`, so it holds only as long as `text` does.
    std::string_view name(text.data() + open + 1, close - open - 1);
    std::string value;
    if (Value(name, outcome, value)) {
      out += value;
    } else {
      out += text.substr(open, close - open + 1);
      runtime().log().Error("end card \"" + node().Path() + "\": unknown placeholder {" +
                            std::string(name) +
                            "}; use stage, weight, hp, hp_left, blows, needed or coins");
    }
    // Goes on behind the closing brace, so a value just put in is not itself searched for
    // placeholders.
    at = close + 1;
  }
  return out;
}

void EndCard::SetLabel(const char* child, const std::string& text, const battle::Outcome& outcome) {
  if (text.empty()) return;
  engine::Node* label_node = node().Find(child);
  auto* label = label_node ? label_node->Get<engine::TextLabel>() : nullptr;
  if (label == nullptr) {
    runtime().log().Error("end card \"" + node().Path() + "\": no text label \"" + child +
                          "\" for its text; the card needs a child \"" + child +
                          "\" with a TextLabel");
    return;
  }
  label->SetText(Fill(text, outcome));
}

void EndCard::Show(const battle::Outcome& outcome) {
  SetLabel("Title", title_, outcome);
  SetLabel("Detail", detail_, outcome);
  const std::string& hint =
      outcome.upgrade == battle::Upgrade::kSize && !hint_size_.empty() ? hint_size_ : hint_;
  SetLabel("Hint", hint, outcome);
  shown_ = outcome;
  counted_for_ = 0;
  // With a duration of zero or less the full total stands from the start, and HandleFrame returns
  // at its first test, before it would divide by that duration.
  coins_shown_ = count_up_seconds_ > 0 ? 0 : outcome.coins;
  ShowCoins();
  node().SetActive(true);
}

void EndCard::ShowCoins() {
  // Works on a copy so that shown_ keeps the full total, which HandleFrame needs as its target.
  battle::Outcome now = shown_;
  now.coins = coins_shown_;
  SetLabel("Coins", coins_, now);
}

void EndCard::HandleFrame() {
  if (coins_shown_ == shown_.coins) return;
  counted_for_ += runtime().time().delta();
  const float share = std::clamp(counted_for_ / count_up_seconds_, 0.0f, 1.0f);
  // Half way to 25 coins gives floor(12.5) = 12. The end takes the integer itself, since a large
  // total may not survive the conversion to float exactly.
  const int coins = share >= 1
                        ? shown_.coins
                        : static_cast<int>(std::floor(share * static_cast<float>(shown_.coins)));
  // The label is rewritten only when the whole number changes, not on each frame of the count.
  if (coins == coins_shown_) return;
  coins_shown_ = coins;
  ShowCoins();
}
