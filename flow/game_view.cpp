/*
 * Runs stage attempts and ties the stage controller, cameras, UI, settings and profile together.
 * Init links the parts once; each start then ends the old attempt, clears, builds the stage,
 * dresses it, turns on the hole camera and fills the HUD, in that order. A battle's end arrives
 * through LevelClear or LevelFail, which pay coins and queue the next attempt on the stage
 * controller and the fade on this view. Upgrade levels are kept in the settings, coins and stage
 * progress in the profile, and develop_stage_ keeps developer attempts from changing those two.
 */
#include "flow/game_view.h"

#include <algorithm>

#include "engine/assets/assets.h"
#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/scene.h"
#include "engine/sdk/publisher_sdk.h"
#include "engine/ui/button.h"
#include "engine/ui/text_label.h"
#include "engine/view/camera.h"
#include "flow/collection_catalog.h"
#include "flow/game_main.h"
#include "flow/player_profile.h"
#include "flow/stage_number.h"
#include "flow/worn_look.h"
#include "stage/coin_pay.h"
#include "stage/stage_controller.h"
#include "ui/fade.h"
#include "ui/game_ui.h"
#include "ui/stage_hud.h"

IRONSINK_COMPONENT(GameView);

void GameView::Init() {
  // ClearAll calls Init at each start. Without this guard the click listeners would be added again
  // and one click would upgrade twice.
  if (isinit_) return;
  isinit_ = true;
  engine::Node& self = node();
  engine::Node* camera_hole = self.Find("HoleCamera");
  engine::Node* camera_battle = self.Find("BattleCamera");
  camera_hole_ = camera_hole;
  main_camera_hole_ = self.Find("HoleCamera/Center/Rot/Zoom/MainCamera")->Get<engine::Camera>();
  camera_battle_ = camera_battle;
  main_camera_battle_ = self.Find("BattleCamera/Center/Rot/Zoom/MainCamera")->Get<engine::Camera>();

  auto* stage_controller = self.Find("StageController")->Get<StageController>();
  stage_controller_ = stage_controller;
  stage_controller->game_view_ = this;
  stage_controller->SetCamera(camera_hole, camera_battle);
  stage_controller->SetCallBackArrivalUI([this](const std::string& part) { ArrivalUI(part); });
  // The hole controller runs this at the attempt's first real drag.
  stage_controller->SetCallBackEraseUpgrade([this] { OnFirstDrag(); });

  auto* game_ui = self.Find("GameUI")->Get<GameUI>();
  game_ui_ = game_ui;
  stage_hud_ = game_ui->node().GetInChildren<StageHud>(true);
  game_ui->game_view_ = this;
  game_ui->Init();

  engine::Node* game_ui_hole = self.Find("GameUI/UI/Canvas/Size/Hole");
  engine::Node* game_ui_battle = self.Find("GameUI/UI/Canvas/Size/Battle");
  game_ui_hole_ = game_ui_hole;
  game_ui_battle_ = game_ui_battle;
  stage_controller->SetGameUI(game_ui_hole, game_ui_battle);

  engine::Node* button_timer = game_ui_hole->Find("ButtonTimer");
  engine::Node* button_size = game_ui_hole->Find("ButtonSize");
  engine::Node* button_weight = game_ui_hole->Find("ButtonWeight");
  button_timer_ = button_timer;
  button_size_ = button_size;
  button_weight_ = button_weight;
  button_collection_ = game_ui_hole->Find("ButtonCollection");
  button_timer->Get<engine::Button>()->AddClickListener([this] { OnClickTimer(); });
  button_size->Get<engine::Button>()->AddClickListener([this] { OnClickSize(); });
  button_weight->Get<engine::Button>()->AddClickListener([this] { OnClickWeight(); });

  engine::Node* fade = self.Find("GameUI/UI/CanvasFront/Size/Fade");
  // Without the node fade_ stays empty and ScheduleFadeAcross does nothing, while the next attempt
  // is still queued.
  fade_ = fade ? fade->Get<Fade>() : nullptr;
  if (fade_.empty())
    runtime().log().Warning(
        "GameView: no fade at \"GameUI/UI/CanvasFront/Size/Fade\"; stage changes cut without "
        "one");
}

// Has to follow CreateStage, because it dresses the hole, boss and hero the controller holds at
// that moment. Each of the three is looked up separately, so a missing one leaves the others
// dressed.
void GameView::WearLook() {
  auto* sc = Resolve(stage_controller_);
  if (!sc) return;
  std::shared_ptr<const CollectionCatalog> catalog;
  try {
    catalog = runtime().assets().Load<CollectionCatalog>(CollectionCatalog::kAsset);
  } catch (const engine::AssetError& e) {
    // look_checked_ is shared by this error and the warning below, so one run logs at most one of
    // them. The load itself is tried again at each start.
    if (!look_checked_)
      runtime().log().Error(std::string("GameView: ") + e.what() +
                            "; the stage shows its own look (mend the collection's content)");
    look_checked_ = true;
    return;
  }
  const PlayerProfile& profile = runtime().Service<PlayerProfile>();
  if (!look_checked_) {
    look_checked_ = true;
    const std::string problems = CollectionProblems(profile, *catalog);
    if (!problems.empty())
      runtime().log().Warning(
          "profile: the collection holds " + problems +
          "; an unknown item counts as not owned and a choice out of range as the free look");
  }
  const WornLook look = ReadWornLook(profile, *catalog);
  if (engine::Node* hole = sc->node().Find("Size/Center/Rot/Stage/Holes/HoleParent/Visual"))
    DressHole(runtime(), *hole, *look.skin);
  // The battle's hole is the same hole, come up under the arena: the stage's boss content
  // brings it.
  if (engine::Node* boss = Resolve(sc->bosses))
    if (engine::Node* hole = boss->Find("Holes_Battle/HoleParent/HoleBody"))
      DressHole(runtime(), *hole, *look.skin);
  if (engine::Node* hero = Resolve(sc->player_)) DressHero(runtime(), *hero, *look.outfit);
}

void GameView::SetGameMain(GameMain* obj) {
  game_main_ = obj;
}

GameUI* GameView::GetGameUI() const {
  return Resolve(game_ui_);
}

void GameView::ClearAll() {
  Init();
  // Both cameras go off here and EnableHoleCamera turns the hole's on after the stage is built. A
  // start that finds no stages returns in between, with both still off.
  if (auto* camera = Resolve(main_camera_hole_)) camera->SetEnabled(false);
  if (auto* camera = Resolve(main_camera_battle_)) camera->SetEnabled(false);
  if (auto* sc = Resolve(stage_controller_)) sc->node().SetActive(true);
  if (auto* game_ui = Resolve(game_ui_)) game_ui->SetVisibleUI(true);
}

// A controller that is gone and an empty stage list both give 0, so a caller that has ruled out 0
// may use the controller without a null test.
int GameView::StageCount() const {
  auto* sc = Resolve(stage_controller_);
  return sc ? static_cast<int>(sc->bosses_.size()) : 0;
}

void GameView::EndPreviousAttempt() {
  // The banner, throwing, lift and battle of an attempt run as routines and delayed calls on
  // the stage's components; none of them may reach into the next attempt.
  runtime().EndRoutinesAndCallsUnder(node());
}

void GameView::StartStage(CommandCallback _callback) {
  if (_callback) callback_ = std::move(_callback);
  // Must come before CreateStage; later it would also end what the new stage has just set going.
  EndPreviousAttempt();
  ClearAll();
  const int n = StageCount();
  if (n == 0) {
    runtime().log().Error("GameView: the stage controller has no stages; nothing to start");
    return;
  }
  // After the last stage the index comes round to the first. An index below zero (only a
  // scene value can be one) is brought into range the same way rather than indexing outside.
  if (current_stage_idx >= n || current_stage_idx < 0)
    current_stage_idx = ((current_stage_idx % n) + n) % n;
  // Set anew by each start because LevelClear and PayCoins read it when the attempt ends.
  develop_stage_ = false;
  // Reported after the wrap, so the service gets the index that is really played.
  engine::PublisherSdk::Instance(runtime()).LevelStarted(current_stage_idx);
  Resolve(stage_controller_)->CreateStage(current_stage_idx);  // there are stages: it lives
  WearLook();
  EnableHoleCamera();
  const PlayerProfile& profile = runtime().Service<PlayerProfile>();
  // The number counts on past the last stage while the content comes round again.
  ShowStageSigns(current_stage_idx, ShownStageNumber(profile.stages_won(), current_stage_idx, n),
                 profile.is_new());
}

void GameView::StartDevelopStage(int _dev_stage_idx, CommandCallback _callback) {
  // The index is kept as given and wrapped only for use below, so replaying an outside index logs
  // the warning again. current_stage_idx is left alone.
  if (_dev_stage_idx >= 0) dev_stage_idx = _dev_stage_idx;
  if (_callback) callback_ = std::move(_callback);
  EndPreviousAttempt();
  ClearAll();
  if (StageCount() == 0) {
    runtime().log().Error("GameView: the stage controller has no stages; nothing to start");
    return;
  }
  develop_stage_ = true;
  const int stage = DevelopStageIndex(dev_stage_idx);
  Resolve(stage_controller_)->CreateStage(stage);
  WearLook();
  EnableHoleCamera();
  // The shown number is simply the index plus one, so index 4 shows as 5, and no drag hint is
  // asked for.
  ShowStageSigns(stage, stage + 1, false);
}

void GameView::ShowStageSigns(int stage_idx, int number, bool drag_hint) {
  StageHud* hud = Resolve(stage_hud_);
  if (!hud) return;
  hud->ShowStageNumber(stage_idx, number);
  hud->ShowCoins(runtime().Service<PlayerProfile>().coins());
  hud->ShowDragHint(drag_hint);
}

void GameView::OnFirstDrag() {
  EraseUpGrade();
  StageHud* hud = Resolve(stage_hud_);
  // The hint is tested before it is hidden, so the profile is marked only when a hint was really
  // showing. The upgrade buttons have gone by then, with or without a HUD.
  if (!hud || !hud->drag_hint_shown()) return;
  hud->ShowDragHint(false);
  runtime().Service<PlayerProfile>().MarkDragHintSeen();
}

int GameView::DevelopStageIndex(int index) {
  const int n = StageCount();
  // The n <= 0 test also keeps the modulo below from dividing by zero.
  if (n <= 0 || (index >= 0 && index < n)) return index;
  // In C++ the remainder keeps the sign of the left side, hence the added n: with 5 stages, -7 % 5
  // is -2, plus 5 is 3, and the last modulo leaves 3. For 19 it is 4, then 9, then 4 again.
  int wrapped = ((index % n) + n) % n;
  runtime().log().Warning("GameView: developer stage " + std::to_string(index) +
                          " is outside the " + std::to_string(n) + " stages; playing stage " +
                          std::to_string(wrapped));
  return wrapped;
}

void GameView::EnableHoleCamera() {
  if (auto* camera = Resolve(main_camera_hole_)) camera->SetEnabled(true);
  if (auto* camera = Resolve(main_camera_battle_)) camera->SetEnabled(false);
}

void GameView::ArrivalUI(const std::string& partname) {
  engine::Node* hole = Resolve(game_ui_hole_);
  engine::Node* battle = Resolve(game_ui_battle_);
  if (partname == "Hole") {
    if (hole) hole->SetActive(true);
    if (battle) battle->SetActive(false);
    // Shows the upgrade buttons again, which the last attempt's first drag or upgrade click had
    // hidden.
    ArrivalUpGrade();
  } else if (partname == "Battle") {
    if (battle) battle->SetActive(true);
    if (hole) hole->SetActive(false);
    if (!battle) return;
    if (engine::Node* n = battle->Find("TMP_Context")) n->SetActive(true);
    if (engine::Node* n = battle->Find("Pound")) n->SetActive(true);
  }
}

void GameView::SetLabel(const engine::NodeRef& button, const std::string& text) {
  engine::Node* node = Resolve(button);
  if (!node) return;
  if (engine::Node* context = node->Find("TMP_Context"))
    if (auto* label = context->Get<engine::TextLabel>()) label->SetText(text);
}

// The settings are the source of the levels and a missing key counts as 1. After LevelClear or a
// normal start has emptied them the labels read LVL.1; LevelFail leaves them, so two timer clicks
// still show as TIMER LVL.3 afterwards.
void GameView::ArrivalUpGrade() {
  auto& settings = runtime().settings();
  timer_level_ = settings.GetInt("TimerLevel", 1);
  size_level_ = settings.GetInt("SizeLevel", 1);
  weight_level_ = settings.GetInt("WeightLevel", 1);
  SetLabel(button_timer_, "TIMER LVL." + std::to_string(timer_level_));
  SetLabel(button_size_, "SIZE LVL." + std::to_string(size_level_));
  SetLabel(button_weight_, "WEIGHT LVL." + std::to_string(weight_level_));
  for (const engine::NodeRef* button :
       {&button_timer_, &button_size_, &button_weight_, &button_collection_})
    if (engine::Node* n = Resolve(*button)) n->SetActive(true);
}

// Reached directly from OnFirstDrag and by name from the click handlers; running it twice changes
// nothing more.
void GameView::EraseUpGrade() {
  for (const engine::NodeRef* button :
       {&button_timer_, &button_size_, &button_weight_, &button_collection_})
    if (engine::Node* n = Resolve(*button)) n->SetActive(false);
}

void GameView::EraseBlackScreen() {
  if (auto* game_main = Resolve(game_main_))
    if (engine::Node* cover = Resolve(game_main->blackScreen)) cover->SetActive(false);
}

void GameView::OnClickTimer() {
  if (auto* sc = Resolve(stage_controller_)) sc->TimeUpGrade();
  // The text must match the name registered in Describe. The call hides all the buttons, not just
  // the clicked one, and the half second leaves the new level readable.
  CallLater("EraseUpGrade", 0.5f);
  timer_level_ += 1;
  runtime().settings().SetInt("TimerLevel", timer_level_);
  SetLabel(button_timer_, "TIMER LVL." + std::to_string(timer_level_));
}

// One size step of the current hole, through the stage controller's size upgrade.
void GameView::OnClickSize() {
  if (auto* sc = Resolve(stage_controller_)) sc->SizeUpGrade();
  CallLater("EraseUpGrade", 0.5f);
  size_level_ += 1;
  // Stored at once, because ArrivalUpGrade overwrites the member from the settings when the hole
  // phase next arrives.
  runtime().settings().SetInt("SizeLevel", size_level_);
  SetLabel(button_size_, "SIZE LVL." + std::to_string(size_level_));
}

void GameView::OnClickWeight() {
  if (auto* sc = Resolve(stage_controller_)) sc->WeightUpGrade();
  CallLater("EraseUpGrade", 0.5f);
  weight_level_ += 1;
  runtime().settings().SetInt("WeightLevel", weight_level_);
  SetLabel(button_weight_, "WEIGHT LVL." + std::to_string(weight_level_));
}

void GameView::LevelClear() {
  // Drops the stored upgrade levels, so a won stage is followed by one that starts from level 1.
  runtime().settings().DeleteAll();
  if (!develop_stage_) runtime().Service<PlayerProfile>().StageWon(current_stage_idx);
  PayCoins(true);
  // Queued on the controller, not on this view, so CancelNextAttempt has to cancel it there.
  if (auto* sc = Resolve(stage_controller_)) sc->CallLater("NextStage", kNextAttemptAfter);
  engine::PublisherSdk::Instance(runtime()).LevelCompleted(current_stage_idx);
  ScheduleFadeAcross();
}

// Unlike a win, a loss leaves the settings and the profile's stage progress as they are.
void GameView::LevelFail() {
  PayCoins(false);
  if (auto* sc = Resolve(stage_controller_)) sc->CallLater("RetryStage", kNextAttemptAfter);
  engine::PublisherSdk::Instance(runtime()).LevelFailed(current_stage_idx);
  ScheduleFadeAcross();
}

void GameView::PayCoins(bool won) {
  auto* sc = Resolve(stage_controller_);
  if (sc == nullptr) return;
  // Zeroed before the developer check, so that a developer attempt reports 0 and not an earlier
  // payment.
  sc->coins_paid_ = 0;
  if (develop_stage_) return;
  // The battle's record counts only towards a win; a loss is worked out from the collected coins
  // alone.
  const int paid = won ? coins::Won(sc->coins_, sc->BattleRecord()) : coins::Lost(sc->coins_);
  const int total = runtime().Service<PlayerProfile>().AddCoins(paid);
  sc->coins_paid_ = paid;
  runtime().TraceEvent("coins", {{"stage", current_stage_idx}, {"paid", paid}, {"total", total}});
  if (StageHud* hud = Resolve(stage_hud_)) hud->ShowCoins(total);
}

void GameView::ScheduleFadeAcross() {
  auto* fade = Resolve(fade_);
  if (fade == nullptr) return;
  const float half = fade->Seconds(Fade::FADE_TYPE::FADE_OUTIN) / 2;
  // A fade of 1 second has a half of 0.5, so it starts at 2.5 and its middle falls on 3. One
  // longer than 6 seconds would need a negative delay; it starts at once instead and its middle
  // comes after the change.
  CallLater("FadeAcross", std::max(0.0f, kNextAttemptAfter - half));
}

void GameView::FadeAcross() {
  if (auto* fade = Resolve(fade_)) fade->Play(Fade::FADE_TYPE::FADE_OUTIN);
}

// Which of the two calls is waiting isn't recorded, so both are cancelled. The fade was queued on
// this view and is cancelled here; one that is already playing is not stopped.
void GameView::CancelNextAttempt() {
  if (auto* sc = Resolve(stage_controller_)) {
    sc->CancelCall("NextStage");
    sc->CancelCall("RetryStage");
  }
  CancelCall("FadeAcross");
}
