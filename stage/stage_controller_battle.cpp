// The battle operations of the stage controller: the bulk-up feedback of each lift, the
// start of the fight, the blows on the boss and the defeat screen.
#include <algorithm>
#include <string>

#include "engine/effects/particle_emitter.h"
#include "engine/loop/runtime.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_text.h"
#include "stage/player_controller.h"
#include "stage/stage_controller.h"
#include "ui/end_card.h"
#include "util/number_text.h"

namespace {

// Runs the fight on scene parts that are resolved anew at each use, so one that is gone is
// skipped. BattleStart switches the screens and has the player's attack called later; each call of
// SubtructBossHP then takes the lifted weight off the boss. The fight ends there when the hit
// points reach 0, or in PlayerDie when it is lost. Both ends build an outcome from BattleRecord,
// add the coins paid and hand it to ShowCard.
constexpr float kMaxBossHp = 100000;

void SetLabel(engine::Node* node, const std::string& text) {
  if (node == nullptr) return;
  if (auto* label = node->Get<engine::UiText>()) label->SetText(text);
}

// A screen part that is gone has nothing to show or hide.
void SetActive(engine::Node* node, bool active) {
  if (node != nullptr) node->SetActive(active);
}

// The card of `node` shows the outcome; a banner without a card just shows.
void ShowCard(engine::Node* node, const battle::Outcome& outcome) {
  if (node == nullptr) return;
  if (auto* card = node->Get<EndCard>())
    card->Show(outcome);
  else
    node->SetActive(true);
}

// The child of the defeat screen that names the reason of the loss.
const char* LossCardName(battle::Loss loss) {
  return loss == battle::Loss::kTooLight ? "TooLight" : "TimeOut";
}

}  // namespace

void StageController::BulkUp(int cnt) {
  engine::Node* banner = bulk_up_->Instantiate(runtime().scene(), Resolve(game_ui_battle_));
  // The banner for a `cnt` of 3 goes after 0.25 s, any other after 1 s.
  runtime().scene().Destroy(banner, cnt == 3 ? 0.25f : 1.0f);

  engine::Node* player = Resolve(player_);
  if (player == nullptr) return;
  engine::Node* effects =
      player->Find("Game_engine/Root/pelvis/spine_01/spine_02/spine_03/EvolutionEffect");
  if (effects == nullptr) return;
  // Only direct children are tried, and one without an emitter is passed over.
  for (std::size_t i = 0; i < effects->child_count(); ++i)
    if (auto* emitter = effects->child(i)->Get<engine::ParticleEmitter>()) emitter->Play();
}

void StageController::BattleStart() {
  mode_ = MODE::BATTLE;
  SetActive(Resolve(battle_start_ui_), false);
  SetActive(Resolve(boss_hp_ui_), true);
  SetActive(Resolve(tap_context_), true);
  SetActive(Resolve(battle_timer_), true);
  if (auto* player_controller = Resolve(player_controller_))
    player_controller->CallLater("Attack", 0.5f);
}

void StageController::SubtructBossHP() {
  // A blow after the defeat ends here, before it is counted or shown. The negated test stops a NaN
  // as well.
  if (!(boss_hp_ > 0)) return;
  battle_blows_ += 1;
  // The clamp lets the last blow end at exactly 0: 30 left and a weight of 50 give 0, not -20. The
  // test for 0 further down relies on this.
  boss_hp_ = std::clamp(boss_hp_ - gross_weight_, 0.0f, kMaxBossHp);

  if (engine::Node* boss_hp_ui = Resolve(boss_hp_ui_)) {
    engine::Node* gauge = boss_hp_ui->Find("GaugeHP");
    // The gauge shows a share of this stage's full hit points: 50 left of 200 fill it to 0.25.
    if (auto* image = gauge ? gauge->Get<engine::Image>() : nullptr)
      image->SetFillAmount(boss_hp_ / boss_hp_max_[static_cast<std::size_t>(current_stage_num_)]);
    SetLabel(boss_hp_ui->Find("GaugeHP/TMP_HP"), number_text::OneDecimal(boss_hp_));
  }

  engine::Node* popup = damage_->Instantiate(runtime().scene(), Resolve(game_ui_battle_));
  // The popup shows the whole weight, even when the boss had fewer hit points left.
  SetLabel(popup->Find("Size/TMP_Damage"), number_text::OneDecimal(gross_weight_));
  runtime().scene().Destroy(popup, 0.5f);

  if (boss_hp_ == 0 && !boss_die_) {
    boss_die_ = true;
    if (auto* player_controller = Resolve(player_controller_)) player_controller->BossDie();
    SetActive(Resolve(boss_hp_ui_), false);
    SetActive(Resolve(tap_context_), false);
    SetActive(Resolve(battle_timer_), false);
    battle::Outcome outcome = battle::Won(BattleRecord());
    outcome.coins = coins_paid_;
    ShowCard(Resolve(victory_ui_), outcome);
    mode_ = MODE::NONE;
  }
}

void StageController::PlayerDie() {
  SetActive(Resolve(boss_hp_ui_), false);
  SetActive(Resolve(battle_timer_), false);
  engine::Node* lose = Resolve(lose_ui_);
  SetActive(lose, true);
  if (lose == nullptr) return;
  battle::Outcome outcome = battle::Lost(BattleRecord());
  outcome.coins = coins_paid_;
  // Both reasons are visited, so that the card of the other one is hidden even if it was showing
  // before.
  for (battle::Loss reason : {battle::Loss::kTimeOut, battle::Loss::kTooLight}) {
    engine::Node* card = lose->Find(LossCardName(reason));
    if (card == nullptr) continue;
    if (reason == outcome.loss)
      ShowCard(card, outcome);
    else
      card->SetActive(false);
  }
}
