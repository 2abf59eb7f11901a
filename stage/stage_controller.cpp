// Building a stage, the mode machine and the upgrades of the stage controller.
#include "stage/stage_controller.h"

#include <cmath>

#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_text.h"
#include "flow/game_view.h"
#include "hole/get_collider.h"
#include "hole/hole_controller.h"
#include "hole/rig_canvases.h"
#include "stage/player_controller.h"
#include "util/number_text.h"

namespace {

// Share of the remaining distance that one physics step closes. The distance shrinks by a tenth
// each time and does not land exactly on the target, so a phase that must end needs a tolerance
// such as kCameraBackDone.
constexpr float kEase = 0.1f;
constexpr float kUpgradeTime = 1;
constexpr float kUpgradeWeight = 0.1f;  // the weight upgrade's step of the weight factor
constexpr float kBlackScreenAfter = 1;
const engine::Vec3 kBattleCenterStart{0, 5, 0};
const engine::Vec3 kBattleZoomStart{0, 0, 11};
const engine::Vec3 kCameraBackEuler{8, 0, 0};
const engine::Vec3 kCameraBackZoom{0, 0, -14};
constexpr float kCameraBackDone = 0.1f;

// Works per call and not per second, so the camera's pace depends on the physics step rate. Angles
// are blended component by component with no wrap-around at 360 degrees. Example: a zoom of 11
// easing to -14 gives 11 + (-25) * 0.1 = 8.5.
engine::Vec3 Ease(engine::Vec3 value, engine::Vec3 target) {
  return value + (target - value) * kEase;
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
  // Reached only by a value outside the enum. The switch has no default, so a compiler that checks
  // enum switches can point out a newly added mode.
  return "UNKNOWN";
}

// Small lookups that say which node is missing instead of failing silently.
engine::Node* Lookup(const engine::Component& owner, engine::Node* root, std::string_view path) {
  // A null root returns null without a log entry, so a chain of lookups reports the first missing
  // node and not each one below it.
  if (!root) return nullptr;
  engine::Node* found = root->Find(path);
  if (!found)
    owner.runtime().log().Error("stage controller: no node \"" + std::string(path) + "\" under \"" +
                                root->Path() + "\"");
  return found;
}

void SetLabel(const engine::Component& owner, engine::Node* root, std::string_view path,
              const std::string& text) {
  // A missing node has been logged by Lookup already; the error further down is for a node that
  // exists but carries no label.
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

// The shortest of the three lists that a stage can't do without, so an index below the count is
// valid in each of them. Lists of 5, 4 and 5 entries give 4 stages. The themes and the battle
// lengths are left out because their readers cope with a short list.
int StageCount(const StageController& sc) {
  std::size_t n = sc.bosses_.size();
  if (sc.fall_obj_.size() < n) n = sc.fall_obj_.size();
  if (sc.boss_hp_max_.size() < n) n = sc.boss_hp_max_.size();
  return static_cast<int>(n);
}

}  // namespace

// The result is a view into themes_, so it must not be kept across a change to that list.
std::string_view StageController::ThemeOf(int stage) const {
  if (stage < 0 || static_cast<std::size_t>(stage) >= themes_.size()) return {};
  return themes_[static_cast<std::size_t>(stage)];
}

void StageController::SetMode(MODE mode) {
  mode_ = mode;
  TraceMode();
}

// Compares with the last mode written, so setting the same mode twice leaves one event. Both
// fields begin as NONE, so nothing is written until the first real change.
void StageController::TraceMode() {
  if (traced_mode_ == mode_) return;
  traced_mode_ = mode_;
  runtime().TraceEvent("mode", {{"mode", ModeName(mode_)}});
}

void StageController::HandleCreate() {
  if (!battle_camera_pos_from_content_) battle_camera_pos_ = kBattleCameraPos;
}

// --- wiring

void StageController::SetGameView(GameView* obj) {
  game_view_ = obj;
}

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
  // Resets what an attempt changes. It relies on current_stage_num_ being set already, since the
  // battle time and the boss's health are picked by it.
  engine::Node* stage_node = Lookup(*this, &node(), "Size/Center/Rot/Stage");
  stage = stage_node;
  if (stage_node) {
    for (std::size_t i = 0; i < stage_node->child_count(); ++i) {
      engine::Node* child = stage_node->child(i);
      // "Holes" is kept because CreateStage finds the hole parent under it and sets it up again,
      // while the falling objects and the boss area are instantiated afresh.
      if (child->name() != "Holes") runtime().scene().Destroy(child);
    }
  }

  engine::StoredSettings& settings = runtime().settings();
  // The upgrades write these two settings, which is how they outlast an attempt. A player with
  // none stored starts with a factor of 1 and 15 seconds; after one time upgrade "Time" holds 16
  // and the next build starts from that.
  weight_magnification_ = settings.HasKey("WeightMag") ? settings.GetFloat("WeightMag") : 1.0f;
  float t = settings.HasKey("Time") ? settings.GetFloat("Time") : 15.0f;
  time_max_ = t;
  time_ = t;

  engine::Node* game_ui_battle = Resolve(game_ui_battle_);
  timeup_ui_ = Lookup(*this, Resolve(game_ui_hole_), "TimeUp");
  battle_start_ui_ = Lookup(*this, game_ui_battle, "BattleStart");
  tmp_context_ = Lookup(*this, game_ui_battle, "TMP_Context");
  engine::Node* pound_ui = Lookup(*this, game_ui_battle, "Pound");
  pound_ui_ = pound_ui;
  SetLabel(*this, pound_ui, "Size/TMP_Pound", "0");
  engine::Node* boss_hp_ui = Lookup(*this, game_ui_battle, "BossHp");
  boss_hp_ui_ = boss_hp_ui;
  tap_context_ = Lookup(*this, game_ui_battle, "TapContext");
  battle_timer_ = Lookup(*this, game_ui_battle, "Timer");
  victory_ui_ = Lookup(*this, game_ui_battle, "Victory");
  lose_ui_ = Lookup(*this, game_ui_battle, "Lose");

  std::size_t index = static_cast<std::size_t>(current_stage_num_);
  // With lengths for two stages, index 1 takes the second entry and index 2 falls back to
  // time_battle_max_. The chosen length is kept because the timer gauge divides by it.
  time_battle_stage_max_ =
      index < time_battle_by_stage_.size() ? time_battle_by_stage_[index] : time_battle_max_;
  time_battle_ = time_battle_stage_max_;
  float hp_max = index < boss_hp_max_.size() ? boss_hp_max_[index] : 0;
  boss_hp_ = hp_max;
  // The test for zero keeps a boss without health from causing a division by zero; its gauge is
  // shown empty.
  SetFill(*this, boss_hp_ui, "GaugeHP", hp_max != 0 ? boss_hp_ / hp_max : 0);
  SetLabel(*this, boss_hp_ui, "GaugeHP/TMP_HP", number_text::OneDecimal(boss_hp_));

  boss_die_ = false;
  battle_blows_ = 0;
  battle_speed_share_sum_ = 0;
  battle_speed_samples_ = 0;
  coins_paid_ = 0;
  is_generating_ = false;
  basket_in_cnt = 0;
  gross_weight_ = 0;
  falled_.clear();
  // Weights still in the air from an attempt cut short would land in this one and count.
  for (const engine::NodeRef& ref : generated_) {
    // A thrown weight may be gone by now, in which case its reference resolves to null and is
    // skipped.
    if (engine::Node* weight = Resolve(ref)) {
      // Routines and delayed calls end before the node is destroyed, so that a flight under way
      // can't go on to add its weight to the totals just cleared.
      runtime().EndRoutinesAndCallsUnder(*weight);
      runtime().scene().Destroy(weight);
    }
  }
  generated_.clear();

  // The later modes ease the rig's parts away from these values, so each attempt has to put them
  // back before the camera moves again.
  if (engine::Node* battle_rig = Resolve(camera_battle)) {
    if (engine::Node* center = Lookup(*this, battle_rig, "Center"))
      center->SetLocalPosition(kBattleCenterStart);
    if (engine::Node* rot = Lookup(*this, battle_rig, "Center/Rot")) rot->SetLocalEuler({0, 0, 0});
    if (engine::Node* zoom = Lookup(*this, battle_rig, "Center/Rot/Zoom"))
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
  // The % operator keeps the sign of its left side, hence the added count and the second %. With 5
  // stages, 7 becomes 2, and -1 becomes -1 + 5 = 4.
  if (stagenum < 0 || stagenum >= count) {
    // A developer start may name any index; the per-stage lists only hold `count`.
    int wrapped = ((stagenum % count) + count) % count;
    runtime().log().Warning("stage controller: stage " + std::to_string(stagenum) +
                            " is not one of the " + std::to_string(count) + " stages; stage " +
                            std::to_string(wrapped) + " is built");
    stagenum = wrapped;
  }

  current_stage_num_ = stagenum;
  // Runs after the stage number is stored, which it reads, and before anything is instantiated,
  // because it destroys the children of the stage node.
  Init();
  engine::Scene& scene = runtime().scene();
  std::size_t index = static_cast<std::size_t>(stagenum);

  engine::Node* stage_node = Resolve(stage);
  if (fall_obj_[index]) fall_obj_[index]->Instantiate(scene, stage_node);

  // Without a boss template the root is null, the lookups below return null quietly, and the
  // player and its controller stay unset.
  engine::Node* boss_root =
      bosses_[index] ? bosses_[index]->Instantiate(scene, stage_node) : nullptr;
  bosses = boss_root;
  engine::Node* boss = Lookup(*this, boss_root, "Boss");
  boss_ = boss;
  basket_ = Lookup(*this, boss_root, "Basket");
  img_gauge_ = Lookup(*this, boss_root, "Holes_Battle/HoleParent/Canvas/imgGauge");
  engine::Node* player = Lookup(*this, boss_root, "Player");
  player_ = player;
  auto* player_controller = player ? player->Get<PlayerController>() : nullptr;
  player_controller_ = player_controller;

  // The player is created anew with each build, so its links have to be set each time. The
  // callback captures this controller, which must therefore outlive any call of it.
  if (player_controller) {
    player_controller->stage_controller_ = this;
    player_controller->game_view_ = game_view_;
    player_controller->boss_ = boss;
    player_controller->callback_ = [this] { SubtructBossHP(); };
  }

  callback_arrival_ui_("Hole");

  engine::Node* hole_parent = Lookup(*this, &node(), "Size/Center/Rot/Stage/Holes/HoleParent");
  hole_parent_ = hole_parent;
  auto* hole_controller = hole_parent ? hole_parent->Get<HoleController>() : nullptr;
  hole_controller_ = hole_controller;
  // The hole controller survives from stage to stage, so it is given its camera, UI and callback
  // again before its Init runs. TimeCount follows to show the full time that this class's Init has
  // just loaded.
  if (hole_controller) {
    hole_controller->camera_ = camera_hole_;
    hole_controller->game_ui_ = game_ui_hole_;
    hole_controller->callback_erase_upgrade_ = callback_erase_upgrade_;
    hole_controller->Init();
    hole_controller->TimeCount(time_, time_max_);
  }

  engine::Node* capture = Lookup(*this, hole_parent, "GetCollider");
  auto* get_collider = capture ? capture->Get<GetCollider>() : nullptr;
  get_collider_ = get_collider;
  if (get_collider) get_collider->stage_controller_ = this;

  // The call is made by name, so the string has to match the method name that GameView registers.
  if (auto* game_view = Resolve(game_view_))
    game_view->CallLater("EraseBlackScreen", kBlackScreenAfter);

  SetMode(MODE::HOLE);
}

// --- the mode machine: one step of each mode

namespace {

void StepHole(StageController& s) {
  auto* hole_controller = s.Resolve(s.hole_controller_);
  if (!hole_controller) return;
  hole_controller->SelfUpdate();
  engine::Node* camera_hole = s.Resolve(s.camera_hole_);
  engine::Node* hole_parent = s.Resolve(s.hole_parent_);
  // The camera copies the hole's position after SelfUpdate, so it uses this step's position and
  // not the last one's.
  if (camera_hole && hole_parent) camera_hole->SetPosition(hole_parent->position());
  // The countdown does not run before the first real drag.
  if (!hole_controller->isstart_) return;
  // The time is tested before it is reduced, so it can dip just below zero for one step. With a
  // step of 0.02, a remaining 0.01 becomes -0.01, and the next step sets it to 0 and ends the
  // phase.
  if (s.time_ > 0) {
    s.time_ -= s.runtime().time().fixed_delta();
    hole_controller->TimeCount(s.time_, s.time_max_);
    return;
  }
  s.time_ = 0;
  if (engine::Node* timeup = s.Resolve(s.timeup_ui_)) timeup->SetActive(true);
  s.StartRoutine(s.StartTraining());
  // Leaving HOLE stops these steps, so the time-up banner and the training routine are started
  // once per attempt.
  s.SetMode(StageController::MODE::NONE);
}

void StepCameraBack(StageController& s) {
  engine::Node* camera_battle = s.Resolve(s.camera_battle);
  engine::Node* rot = Lookup(s, camera_battle, "Center/Rot");
  engine::Node* zoom = Lookup(s, camera_battle, "Center/Rot/Zoom");
  if (!rot || !zoom) return;
  rot->SetLocalEuler(Ease(rot->local_euler(), kCameraBackEuler));
  zoom->SetLocalPosition(Ease(zoom->local_position(), kCameraBackZoom));
  // Only the zoom decides the end. From kBattleZoomStart the distance is 25, and 25 * 0.9^53 is
  // about 0.094, so the mode changes on the 53rd step. By then a tilt that began at 0 is within
  // about 0.03 degrees of its 8.
  if (engine::Vec3::Distance(zoom->local_position(), kCameraBackZoom) <= kCameraBackDone)
    s.SetMode(StageController::MODE::GENERATE);
}

void StepGenerate(StageController& s) {
  const engine::Input& input = s.runtime().input();
  // The flag keeps its value between press and release, so a step with neither doesn't change it.
  if (input.PointerHeld())
    s.is_generating_ = true;
  else if (input.PointerReleased())
    s.is_generating_ = false;

  // An exact zero is written as "0", the same text Init puts there.
  SetLabel(s, s.Resolve(s.pound_ui_), "Size/TMP_Pound",
           s.gross_weight_ == 0 ? "0" : number_text::OneDecimal(s.gross_weight_));

  // The share of the weights to land that have landed. A capture after time-up adds one to
  // throw, so the throwing ends once none is left to throw and every thrown one has landed.
  // With nothing captured there is nothing to throw: the stage goes on to the lift, and the
  // battle with a total of 0 is decided by the battle timer.
  s.falled_max_ = s.WeightsToLand();
  // With 8 weights thrown, 2 still to throw and 6 landed, the share is 6 / 10 = 0.6, which asks
  // for the second pose.
  float r = s.falled_max_ > 0 ? static_cast<float>(s.basket_in_cnt) / s.falled_max_ : 1.0f;
  if (r >= 1) {
    s.StartRoutine(s.LiftUp());
    if (engine::Node* context = s.Resolve(s.tmp_context_)) context->SetActive(false);
    // The mode changes in the same step that starts the lift, so the lift routine is started once.
    s.SetMode(StageController::MODE::CAMERAZOOM);
    return;
  }
  auto* player_controller = s.Resolve(s.player_controller_);
  if (!player_controller) return;
  // The highest threshold comes first, so a small haul can skip poses: with two weights the share
  // goes from 0 to 0.5 to 1 and only Weight1 is asked for. Each call repeats on every step within
  // its range, and a late capture can lower the share (9 of 10 becomes 9 of 11), so an earlier
  // pose may be asked for again.
  if (r >= 0.9f)
    player_controller->Weight3();
  else if (r >= 0.6f)
    player_controller->Weight2();
  else if (r >= 0.3f)
    player_controller->Weight1();
}

// Has no arrival test: it keeps easing towards zero tilt and zoom until other code changes the
// mode, as EndTraining does.
void StepCameraZoom(StageController& s) {
  engine::Node* camera_battle = s.Resolve(s.camera_battle);
  engine::Node* rot = Lookup(s, camera_battle, "Center/Rot");
  engine::Node* zoom = Lookup(s, camera_battle, "Center/Rot/Zoom");
  if (!rot || !zoom) return;
  rot->SetLocalEuler(Ease(rot->local_euler(), {0, 0, 0}));
  zoom->SetLocalPosition(Ease(zoom->local_position(), {0, 0, 0}));
}

// Two easings run together: the rig moves to the character while its "Center" moves to the battle
// offset. The camera therefore trails a walking character and settles at the offset once the
// character stands still.
void FollowPlayer(StageController& s, engine::Node* camera_battle, engine::Node* player) {
  if (!camera_battle || !player) return;
  camera_battle->SetPosition(Ease(camera_battle->position(), player->position()));
  if (engine::Node* center = Lookup(s, camera_battle, "Center"))
    center->SetLocalPosition(Ease(center->local_position(), s.battle_camera_pos_));
}

// Turns the battle rig's "Center/Rot" at the point above and ahead of the character.
void AimAtPlayer(StageController& s, engine::Node* camera_battle, engine::Node* player) {
  // The turn is immediate, not eased, and callers run it after FollowPlayer so that it aims from
  // the rig's new position. For a character at the origin facing (0, 0, 1) the target is (0, 4,
  // 2).
  if (!player) return;
  if (engine::Node* rot = Lookup(s, camera_battle, "Center/Rot"))
    rot->LookAt(player->position() + engine::Vec3::Up() * 4 + player->forward() * 2);
}

void StepMove(StageController& s) {
  if (auto* player_controller = s.Resolve(s.player_controller_)) player_controller->Move();
  // Moving may end the walk and the handlers it runs may destroy nodes: resolve after it.
  engine::Node* camera_battle = s.Resolve(s.camera_battle);
  engine::Node* player = s.Resolve(s.player_);
  FollowPlayer(s, camera_battle, player);
  AimAtPlayer(s, camera_battle, player);
}

void StepBattle(StageController& s) {
  // The rig still closes in on the character after the walk; it turns to it only where the
  // content asks for the side-on view (see `battle_keeps_aiming_`).
  engine::Node* camera_battle = s.Resolve(s.camera_battle);
  engine::Node* player = s.Resolve(s.player_);
  FollowPlayer(s, camera_battle, player);
  if (s.battle_keeps_aiming_) AimAtPlayer(s, camera_battle, player);
  s.time_battle_ -= s.runtime().time().fixed_delta();
  SetFill(s, s.Resolve(s.battle_timer_), "Size/TimeGauge",
          s.time_battle_stage_max_ != 0 ? s.time_battle_ / s.time_battle_stage_max_ : 0);
  auto* player_controller = s.Resolve(s.player_controller_);
  if (player_controller) {
    // One sample per step, taken before this step's tap is handled; BattleRecord divides the sum
    // by the number of samples.
    s.battle_speed_share_sum_ += player_controller->AttackSpeedShare();
    s.battle_speed_samples_ += 1;
  }
  // The mode is set to NONE before the boss strikes back, so the time-out is handled once. The
  // return also drops a tap made in this last step.
  if (s.time_battle_ <= 0) {
    s.SetMode(StageController::MODE::NONE);
    if (engine::Node* tap = s.Resolve(s.tap_context_)) tap->SetActive(false);
    if (player_controller) player_controller->BossAttack();
    return;
  }
  if (s.runtime().input().PointerPressed() && player_controller) player_controller->AttackSpeedUp();
}

}  // namespace

void StageController::HandlePhysicsStep() {
  TraceMode();  // a mode set directly by another phase's code
  // The mode is read once, so a change made during a step takes effect in the next one. The trace
  // call after the switch picks up a change that a step made without SetMode.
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
  engine::Node* boss_root = Resolve(bosses);
  if (!boss_root) return;
  // The path is searched only when the boss area differs from the one last searched. A failed
  // search is remembered as well and isn't repeated for that area.
  if (!(battle_hole_of_ == bosses)) {
    battle_hole_ = boss_root->Find("Holes_Battle/HoleParent");
    battle_hole_of_ = bosses;
  }
  if (engine::Node* battle_hole = Resolve(battle_hole_))
    battle_hole_canvases_.Show(*battle_hole, Resolve(camera_battle));
}

// --- the end of the training and the next attempt

void StageController::EndTraining() {
  // Ends CAMERAZOOM, which does not end by itself, and lets the character start walking on the
  // next physics step.
  SetMode(MODE::MOVE);
  if (engine::Node* banner = Resolve(battle_start_ui_)) banner->SetActive(true);
}

void StageController::NextStage() {
  auto* game_view = Resolve(game_view_);
  if (!game_view) return;
  // The index is raised before StartStage, which is given no stage number here.
  game_view->current_stage_idx += 1;
  game_view->StartStage(nullptr);
  if (engine::Node* victory = Resolve(victory_ui_)) victory->SetActive(false);
}

void StageController::RetryStage() {
  auto* game_view = Resolve(game_view_);
  if (!game_view) return;
  // The index stays as it is, so the same stage is meant again. Both end cards are hidden because
  // a retry can follow a win or a loss.
  game_view->StartStage(nullptr);
  if (engine::Node* victory = Resolve(victory_ui_)) victory->SetActive(false);
  if (engine::Node* lose = Resolve(lose_ui_)) lose->SetActive(false);
}

// --- upgrades

battle::Record StageController::BattleRecord() const {
  battle::Record r;
  r.stage_index = current_stage_num_;
  r.weight = gross_weight_;
  std::size_t index = static_cast<std::size_t>(current_stage_num_);
  // The full health comes from the content list, since boss_hp_ holds what is left.
  r.boss_hp = index < boss_hp_max_.size() ? boss_hp_max_[index] : 0;
  r.boss_hp_left = boss_hp_;
  r.blows = battle_blows_;
  // The mean over the battle's steps: samples of 0.5, 0.75 and 1 give 2.25 / 3 = 0.75. Before the
  // first sample it is 0, which also avoids dividing by zero.
  r.speed_share = battle_speed_samples_ > 0
                      ? battle_speed_share_sum_ / static_cast<float>(battle_speed_samples_)
                      : 0;
  r.magnification = weight_magnification_;
  r.magnification_step = kUpgradeWeight;
  return r;
}

void StageController::TimeUpGrade() {
  time_max_ += kUpgradeTime;
  // The upgrade refills the countdown as well as lengthening it: 12 of 15 seconds left becomes 16
  // of 16.
  time_ = time_max_;
  if (auto* hole_controller = Resolve(hole_controller_))
    hole_controller->TimeCount(time_max_, time_max_);
  runtime().settings().SetFloat("Time", time_max_);
}

void StageController::SizeUpGrade() {
  // Unlike the other two upgrades, this one writes no setting here; the growth is left to the hole
  // controller.
  if (auto* hole_controller = Resolve(hole_controller_)) hole_controller->StartAddSize();
}

void StageController::WeightUpGrade() {
  weight_magnification_ += kUpgradeWeight;
  // Stores the new factor, not the number of upgrades, under the key that Init reads: the first
  // upgrade turns 1 into 1.1.
  runtime().settings().SetFloat("WeightMag", weight_magnification_);
}

void StageController::Describe(engine::ClassBuilder<StageController>& c) {
  // Content refers to fields by these strings, so renaming one means changing the content with it.
  c.Field("fall_obj_", &StageController::fall_obj_);
  c.Field("bosses_", &StageController::bosses_);
  c.Field("themes_", &StageController::themes_);
  c.Field("generate_obj_", &StageController::generate_obj_);
  c.Field("damage_", &StageController::damage_);
  c.Field("bulk_up_", &StageController::bulk_up_);
  // A value given here doesn't last into play, because Init replaces it with the stored "Time" or
  // 15.
  c.Field("time_max_", &StageController::time_max_);
  c.Field("time_battle_max_", &StageController::time_battle_max_);
  c.Field("time_battle_by_stage_", &StageController::time_battle_by_stage_);
  c.Field("boss_hp_max_", &StageController::boss_hp_max_);
  c.Field("coins_", &StageController::coins_);
  c.Field("battle_camera_pos_", &StageController::battle_camera_pos_);
  c.Field("battle_keeps_aiming_", &StageController::battle_keeps_aiming_);
  c.Field("battle_camera_pos_from_content_", &StageController::battle_camera_pos_from_content_);
  // Registered so that they can be called by name; a caller's string has to match exactly.
  c.Method("EndTraining", &StageController::EndTraining);
  c.Method("NextStage", &StageController::NextStage);
  c.Method("RetryStage", &StageController::RetryStage);
  c.Method("TimeUpGrade", &StageController::TimeUpGrade);
  c.Method("SizeUpGrade", &StageController::SizeUpGrade);
  c.Method("WeightUpGrade", &StageController::WeightUpGrade);
}

IRONSINK_COMPONENT(StageController);
