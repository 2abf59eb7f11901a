// The battle operations of the stage controller: the bulk-up feedback of each lift, the
// start of the fight, the blows on the boss and the defeat screen.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/effects/particle_emitter.h"
#include "engine/loop/runtime.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_text.h"
#include "stage/player_controller.h"
#include "stage/stage_controller.h"

namespace {

constexpr float kMaxBossHp = 100000;

std::string OneDecimal(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
  return text;
}

void SetLabel(engine::Node* node, const std::string& text) {
  if (node == nullptr) return;
  if (auto* label = node->Get<engine::UiText>()) label->SetText(text);
}

}  // namespace

void StageController::BulkUp(int cnt) {
  engine::Node* banner = bulk_up_->Instantiate(runtime().scene(), game_ui_battle_);
  runtime().scene().Destroy(banner, cnt == 3 ? 0.25f : 1.0f);

  engine::Node* effects =
      player_->Find("Game_engine/Root/pelvis/spine_01/spine_02/spine_03/EvolutionEffect");
  if (effects == nullptr) return;
  for (std::size_t i = 0; i < effects->child_count(); ++i)
    if (auto* emitter = effects->child(i)->Get<engine::ParticleEmitter>()) emitter->Play();
}

void StageController::BattleStart() {
  mode_ = MODE::BATTLE;
  battle_start_ui_->SetActive(false);
  boss_hp_ui_->SetActive(true);
  tap_context_->SetActive(true);
  battle_timer_->SetActive(true);
  player_controller_->CallLater("Attack", 0.5f);
}

void StageController::SubtructBossHP() {
  if (!(boss_hp_ > 0)) return;
  boss_hp_ = std::clamp(boss_hp_ - gross_weight_, 0.0f, kMaxBossHp);

  engine::Node* gauge = boss_hp_ui_->Find("GaugeHP");
  if (auto* image = gauge ? gauge->Get<engine::Image>() : nullptr)
    image->SetFillAmount(boss_hp_ / boss_hp_max_[static_cast<std::size_t>(current_stage_num_)]);
  SetLabel(boss_hp_ui_->Find("GaugeHP/TMP_HP"), OneDecimal(boss_hp_));

  engine::Node* popup = damage_->Instantiate(runtime().scene(), game_ui_battle_);
  SetLabel(popup->Find("Size/TMP_Damage"), OneDecimal(gross_weight_));
  runtime().scene().Destroy(popup, 0.5f);

  if (boss_hp_ == 0 && !boss_die_) {
    boss_die_ = true;
    player_controller_->BossDie();
    boss_hp_ui_->SetActive(false);
    tap_context_->SetActive(false);
    battle_timer_->SetActive(false);
    victory_ui_->SetActive(true);
    mode_ = MODE::NONE;
  }
}

void StageController::PlayerDie() {
  boss_hp_ui_->SetActive(false);
  battle_timer_->SetActive(false);
  lose_ui_->SetActive(true);
}
