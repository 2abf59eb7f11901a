// Building a stage, the mode machine and the upgrades of the stage controller.
#include "stage/stage_controller.h"

#include <cmath>
#include <cstdio>

#include "engine/loop/runtime.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_text.h"
#include "flow/game_view.h"
#include "hole/get_collider.h"
#include "hole/hole_controller.h"
#include "hole/rig_canvases.h"
#include "stage/player_controller.h"

namespace {

constexpr float kEase = 0.1f;
constexpr float kUpgradeTime = 1;
constexpr float kUpgradeWeight = 0.1f;
constexpr float kBlackScreenAfter = 1;
const engine::Vec3 kBattleCenterStart{0, 5, 0};
const engine::Vec3 kBattleZoomStart{0, 0, 11};
const engine::Vec3 kCameraBackEuler{8, 0, 0};
const engine::Vec3 kCameraBackZoom{0, 0, -14};
constexpr float kCameraBackDone = 0.1f;

engine::Vec3 Ease(engine::Vec3 value, engine::Vec3 target) {
  return value + (target - value) * kEase;
}

std::string OneDecimal(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

const char* ModeName(StageController::MODE mode) {
  switch (mode) {
    case StageController::MODE::NONE:
      return "NONE";
    case StageController::MODE::HOLE:
      return "HOLE";
    case StageController::MODE::CAMERABACK:
      return "CAMERABACK";
    case StageController::MODE::GENERATE:
      return "GENERATE";
    case StageController::MODE::CAMERAZOOM:
      return "CAMERAZOOM";
    case StageController::MODE::MOVE:
      return "MOVE";
    case StageController::MODE::BATTLE:
      return "BATTLE";
  }
  return "UNKNOWN";
}

// Small lookups that say which node is missing instead of failing silently.
engine::Node* Lookup(const engine::Component& owner, engine::Node* root, std::string_view path) {
  if (!root) return nullptr;
  engine::Node* found = root->Find(path);
  if (!found)
    owner.runtime().log().Error("stage controller: no node \"" + std::string(path) + "\" under \"" +
                                root->Path() + "\"");
  return found;
}

void SetLabel(const engine::Component& owner, engine::Node* root, std::string_view path,
              const std::string& text) {
  engine::Node* node = Lookup(owner, root, path);
  if (!node) return;
  if (auto* label = node->Get<engine::UiText>())
    label->SetText(text);
  else
    owner.runtime().log().Error("stage controller: \"" + node->Path() + "\" has no text label");
}

void SetFill(const engine::Component& owner, engine::Node* root, std::string_view path,
             float amount) {
  engine::Node* node = Lookup(owner, root, path);
  if (!node) return;
  if (auto* image = node->Get<engine::Image>())
    image->SetFillAmount(amount);
  else
    owner.runtime().log().Error("stage controller: \"" + node->Path() + "\" has no image");
}

int StageCount(const StageController& sc) {
  std::size_t n = sc.bosses_.size();
  if (sc.fall_obj_.size() < n) n = sc.fall_obj_.size();
  if (sc.boss_hp_max_.size() < n) n = sc.boss_hp_max_.size();
  return static_cast<int>(n);
}

}  // namespace

void StageController::SetMode(MODE mode) {
  mode_ = mode;
  TraceMode();
}

void StageController::TraceMode() {
  if (traced_mode_ == mode_) return;
  traced_mode_ = mode_;
  runtime().TraceEvent("mode", {{"mode", ModeName(mode_)}});
}

// --- wiring

void StageController::SetCamera(engine::Node* camera1, engine::Node* camera2) {
  camera_hole_ = camera1;
  camera_battle = camera2;
}

void StageController::SetGameUI(engine::Node* gameuihole, engine::Node* gameuibattle) {
  game_ui_hole_ = gameuihole;
  game_ui_battle_ = gameuibattle;
}

// --- building a stage

void StageController::Init() {
  stage = Lookup(*this, &node(), "Size/Center/Rot/Stage");
  if (stage) {
    for (std::size_t i = 0; i < stage->child_count(); ++i) {
      engine::Node* child = stage->child(i);
      if (child->name() != "Holes") runtime().scene().Destroy(child);
    }
  }

  engine::StoredSettings& settings = runtime().settings();
  weight_magnification_ = settings.HasKey("WeightMag") ? settings.GetFloat("WeightMag") : 1.0f;
  float t = settings.HasKey("Time") ? settings.GetFloat("Time") : 15.0f;
  time_max_ = t;
  time_ = t;
  time_battle_ = time_battle_max_;

  timeup_ui_ = Lookup(*this, game_ui_hole_, "TimeUp");
  battle_start_ui_ = Lookup(*this, game_ui_battle_, "BattleStart");
  tmp_context_ = Lookup(*this, game_ui_battle_, "TMP_Context");
  pound_ui_ = Lookup(*this, game_ui_battle_, "Pound");
  SetLabel(*this, pound_ui_, "Size/TMP_Pound", "0");
  boss_hp_ui_ = Lookup(*this, game_ui_battle_, "BossHp");
  tap_context_ = Lookup(*this, game_ui_battle_, "TapContext");
  battle_timer_ = Lookup(*this, game_ui_battle_, "Timer");
  victory_ui_ = Lookup(*this, game_ui_battle_, "Victory");
  lose_ui_ = Lookup(*this, game_ui_battle_, "Lose");

  std::size_t index = static_cast<std::size_t>(current_stage_num_);
  float hp_max = index < boss_hp_max_.size() ? boss_hp_max_[index] : 0;
  boss_hp_ = hp_max;
  SetFill(*this, boss_hp_ui_, "GaugeHP", hp_max != 0 ? boss_hp_ / hp_max : 0);
  SetLabel(*this, boss_hp_ui_, "GaugeHP/TMP_HP", OneDecimal(boss_hp_));

  boss_die_ = false;
  is_generating_ = false;
  basket_in_cnt = 0;
  gross_weight_ = 0;
  falled_.clear();
  generated_.clear();

  if (camera_battle) {
    if (engine::Node* center = Lookup(*this, camera_battle, "Center"))
      center->SetLocalPosition(kBattleCenterStart);
    if (engine::Node* rot = Lookup(*this, camera_battle, "Center/Rot"))
      rot->SetLocalEuler({0, 0, 0});
    if (engine::Node* zoom = Lookup(*this, camera_battle, "Center/Rot/Zoom"))
      zoom->SetLocalPosition(kBattleZoomStart);
  }
}

void StageController::CreateStage(int stagenum) {
  int count = StageCount(*this);
  if (count == 0) {
    runtime().log().Error(
        "stage controller: no stages (fall_obj_, bosses_ and boss_hp_max_ need one entry per "
        "stage)");
    return;
  }
  if (stagenum < 0 || stagenum >= count) {
    // A developer start may name any index; the per-stage lists only hold `count`.
    int wrapped = ((stagenum % count) + count) % count;
    runtime().log().Warning("stage controller: stage " + std::to_string(stagenum) +
                            " is not one of the " + std::to_string(count) + " stages; stage " +
                            std::to_string(wrapped) + " is built");
    stagenum = wrapped;
  }

  current_stage_num_ = stagenum;
  Init();
  engine::Scene& scene = runtime().scene();
  std::size_t index = static_cast<std::size_t>(stagenum);

  if (fall_obj_[index]) fall_obj_[index]->Instantiate(scene, stage);

  bosses = bosses_[index] ? bosses_[index]->Instantiate(scene, stage) : nullptr;
  boss_ = Lookup(*this, bosses, "Boss");
  basket_ = Lookup(*this, bosses, "Basket");
  img_gauge_ = Lookup(*this, bosses, "Holes_Battle/HoleParent/Canvas/imgGauge");
  player_ = Lookup(*this, bosses, "Player");
  player_controller_ = player_ ? player_->Get<PlayerController>() : nullptr;

  if (player_controller_) {
    player_controller_->stage_controller_ = this;
    player_controller_->game_view_ = game_view_;
    player_controller_->boss_ = boss_;
    player_controller_->callback_ = [this] { SubtructBossHP(); };
  }

  callback_arrival_ui_("Hole");

  hole_parent_ = Lookup(*this, &node(), "Size/Center/Rot/Stage/Holes/HoleParent");
  hole_controller_ = hole_parent_ ? hole_parent_->Get<HoleController>() : nullptr;
  if (hole_controller_) {
    hole_controller_->camera_ = camera_hole_;
    hole_controller_->game_ui_ = game_ui_hole_;
    hole_controller_->callback_erase_upgrade_ = callback_erase_upgrade_;
    hole_controller_->Init();
    hole_controller_->TimeCount(time_, time_max_);
  }

  engine::Node* capture = Lookup(*this, hole_parent_, "GetCollider");
  get_collider_ = capture ? capture->Get<GetCollider>() : nullptr;
  if (get_collider_) get_collider_->stage_controller_ = this;

  if (game_view_) game_view_->CallLater("EraseBlackScreen", kBlackScreenAfter);

  SetMode(MODE::HOLE);
}

// --- the mode machine: one step of each mode

namespace {

void StepHole(StageController& s) {
  if (!s.hole_controller_) return;
  s.hole_controller_->SelfUpdate();
  if (s.camera_hole_ && s.hole_parent_) s.camera_hole_->SetPosition(s.hole_parent_->position());
  // The countdown does not run before the first real drag.
  if (!s.hole_controller_->isstart_) return;
  if (s.time_ > 0) {
    s.time_ -= s.runtime().time().fixed_delta();
    s.hole_controller_->TimeCount(s.time_, s.time_max_);
    return;
  }
  s.time_ = 0;
  if (s.timeup_ui_) s.timeup_ui_->SetActive(true);
  s.StartRoutine(s.StartTraining());
  s.SetMode(StageController::MODE::NONE);
}

void StepCameraBack(StageController& s) {
  engine::Node* rot = Lookup(s, s.camera_battle, "Center/Rot");
  engine::Node* zoom = Lookup(s, s.camera_battle, "Center/Rot/Zoom");
  if (!rot || !zoom) return;
  rot->SetLocalEuler(Ease(rot->local_euler(), kCameraBackEuler));
  zoom->SetLocalPosition(Ease(zoom->local_position(), kCameraBackZoom));
  if (engine::Vec3::Distance(zoom->local_position(), kCameraBackZoom) <= kCameraBackDone)
    s.SetMode(StageController::MODE::GENERATE);
}

void StepGenerate(StageController& s) {
  const engine::Input& input = s.runtime().input();
  if (input.PointerHeld())
    s.is_generating_ = true;
  else if (input.PointerReleased())
    s.is_generating_ = false;

  SetLabel(s, s.pound_ui_, "Size/TMP_Pound",
           s.gross_weight_ == 0 ? "0" : OneDecimal(s.gross_weight_));

  // With nothing captured there is nothing to throw: the stage goes on to the lift, and the
  // battle with a total of 0 is decided by the battle timer.
  float r = s.falled_max_ > 0 ? static_cast<float>(s.basket_in_cnt) / s.falled_max_ : 1.0f;
  if (r == 1) {
    s.StartRoutine(s.LiftUp());
    if (s.tmp_context_) s.tmp_context_->SetActive(false);
    s.SetMode(StageController::MODE::CAMERAZOOM);
    return;
  }
  if (!s.player_controller_) return;
  if (r >= 0.9f)
    s.player_controller_->Weight3();
  else if (r >= 0.6f)
    s.player_controller_->Weight2();
  else if (r >= 0.3f)
    s.player_controller_->Weight1();
}

void StepCameraZoom(StageController& s) {
  engine::Node* rot = Lookup(s, s.camera_battle, "Center/Rot");
  engine::Node* zoom = Lookup(s, s.camera_battle, "Center/Rot/Zoom");
  if (!rot || !zoom) return;
  rot->SetLocalEuler(Ease(rot->local_euler(), {0, 0, 0}));
  zoom->SetLocalPosition(Ease(zoom->local_position(), {0, 0, 0}));
}

void FollowPlayer(StageController& s) {
  if (!s.camera_battle || !s.player_) return;
  s.camera_battle->SetPosition(Ease(s.camera_battle->position(), s.player_->position()));
  if (engine::Node* center = Lookup(s, s.camera_battle, "Center"))
    center->SetLocalPosition(Ease(center->local_position(), s.battle_camera_pos_));
}

void StepMove(StageController& s) {
  if (s.player_controller_) s.player_controller_->Move();
  FollowPlayer(s);
  if (!s.player_) return;
  if (engine::Node* rot = Lookup(s, s.camera_battle, "Center/Rot"))
    rot->LookAt(s.player_->position() + engine::Vec3::Up() * 4 + s.player_->forward() * 2);
}

void StepBattle(StageController& s) {
  FollowPlayer(s);
  s.time_battle_ -= s.runtime().time().fixed_delta();
  SetFill(s, s.battle_timer_, "Size/TimeGauge",
          s.time_battle_max_ != 0 ? s.time_battle_ / s.time_battle_max_ : 0);
  if (s.time_battle_ <= 0) {
    s.SetMode(StageController::MODE::NONE);
    if (s.tap_context_) s.tap_context_->SetActive(false);
    if (s.player_controller_) s.player_controller_->BossAttack();
    return;
  }
  if (s.runtime().input().PointerPressed() && s.player_controller_)
    s.player_controller_->AttackSpeedUp();
}

}  // namespace

void StageController::HandlePhysicsStep() {
  TraceMode();  // a mode set directly by another phase's code
  switch (mode_) {
    case MODE::NONE:
      break;
    case MODE::HOLE:
      StepHole(*this);
      break;
    case MODE::CAMERABACK:
      StepCameraBack(*this);
      break;
    case MODE::GENERATE:
      StepGenerate(*this);
      break;
    case MODE::CAMERAZOOM:
      StepCameraZoom(*this);
      break;
    case MODE::MOVE:
      StepMove(*this);
      break;
    case MODE::BATTLE:
      StepBattle(*this);
      break;
  }
  TraceMode();
}

void StageController::HandleLateFrame() {
  if (!bosses) return;
  if (engine::Node* battle_hole = bosses->Find("Holes_Battle/HoleParent"))
    ShowCanvasesWithRig(*battle_hole, camera_battle);
}

// --- the end of the training and the next attempt

void StageController::EndTraining() {
  SetMode(MODE::MOVE);
  if (battle_start_ui_) battle_start_ui_->SetActive(true);
}

void StageController::NextStage() {
  if (!game_view_) return;
  game_view_->current_stage_idx += 1;
  game_view_->StartStage(nullptr);
  if (victory_ui_) victory_ui_->SetActive(false);
}

void StageController::RetryStage() {
  if (!game_view_) return;
  game_view_->StartStage(nullptr);
  if (victory_ui_) victory_ui_->SetActive(false);
  if (lose_ui_) lose_ui_->SetActive(false);
}

// --- upgrades

void StageController::TimeUpGrade() {
  time_max_ += kUpgradeTime;
  time_ = time_max_;
  if (hole_controller_) hole_controller_->TimeCount(time_max_, time_max_);
  runtime().settings().SetFloat("Time", time_max_);
}

void StageController::SizeUpGrade() {
  if (hole_controller_) hole_controller_->StartAddSize();
}

void StageController::WeightUpGrade() {
  weight_magnification_ += kUpgradeWeight;
  runtime().settings().SetFloat("WeightMag", weight_magnification_);
}

void StageController::Describe(engine::ClassBuilder<StageController>& c) {
  c.Field("fall_obj_", &StageController::fall_obj_);
  c.Field("bosses_", &StageController::bosses_);
  c.Field("generate_obj_", &StageController::generate_obj_);
  c.Field("damage_", &StageController::damage_);
  c.Field("bulk_up_", &StageController::bulk_up_);
  c.Field("time_max_", &StageController::time_max_);
  c.Field("time_battle_max_", &StageController::time_battle_max_);
  c.Field("boss_hp_max_", &StageController::boss_hp_max_);
  c.Field("battle_camera_pos_", &StageController::battle_camera_pos_);
  c.Method("EndTraining", &StageController::EndTraining);
  c.Method("NextStage", &StageController::NextStage);
  c.Method("RetryStage", &StageController::RetryStage);
  c.Method("TimeUpGrade", &StageController::TimeUpGrade);
  c.Method("SizeUpGrade", &StageController::SizeUpGrade);
  c.Method("WeightUpGrade", &StageController::WeightUpGrade);
}

IRONSINK_COMPONENT(StageController);
