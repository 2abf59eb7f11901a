#include "flow/game_view.h"

#include "engine/loop/runtime.h"
#include "engine/sdk/publisher_sdk.h"
#include "engine/ui/button.h"
#include "engine/ui/text_label.h"
#include "engine/view/camera.h"
#include "flow/game_main.h"
#include "stage/stage_controller.h"
#include "ui/game_ui.h"

IRONSINK_COMPONENT(GameView);

void GameView::Init() {
  if (isinit_) return;
  isinit_ = true;
  engine::Node& self = node();
  camera_hole_ = self.Find("HoleCamera");
  main_camera_hole_ = self.Find("HoleCamera/Center/Rot/Zoom/MainCamera")->Get<engine::Camera>();
  camera_battle_ = self.Find("BattleCamera");
  main_camera_battle_ = self.Find("BattleCamera/Center/Rot/Zoom/MainCamera")->Get<engine::Camera>();

  stage_controller_ = self.Find("StageController")->Get<StageController>();
  stage_controller_->game_view_ = this;
  stage_controller_->SetCamera(camera_hole_, camera_battle_);
  stage_controller_->SetCallBackArrivalUI([this](const std::string& part) { ArrivalUI(part); });
  stage_controller_->SetCallBackEraseUpgrade([this] { EraseUpGrade(); });

  game_ui_ = self.Find("GameUI")->Get<GameUI>();
  game_ui_->game_view_ = this;
  game_ui_->Init();

  game_ui_hole_ = self.Find("GameUI/UI/Canvas/Size/Hole");
  game_ui_battle_ = self.Find("GameUI/UI/Canvas/Size/Battle");
  stage_controller_->SetGameUI(game_ui_hole_, game_ui_battle_);

  button_timer_ = game_ui_hole_->Find("ButtonTimer");
  button_size_ = game_ui_hole_->Find("ButtonSize");
  button_weight_ = game_ui_hole_->Find("ButtonWeight");
  button_timer_->Get<engine::Button>()->AddClickListener([this] { OnClickTimer(); });
  button_size_->Get<engine::Button>()->AddClickListener([this] { OnClickSize(); });
  button_weight_->Get<engine::Button>()->AddClickListener([this] { OnClickWeight(); });
}

void GameView::ClearAll() {
  Init();
  main_camera_hole_->SetEnabled(false);
  main_camera_battle_->SetEnabled(false);
  stage_controller_->node().SetActive(true);
  game_ui_->SetVisibleUI(true);
}

int GameView::StageCount() const {
  return static_cast<int>(stage_controller_->bosses_.size());
}

void GameView::EndPreviousAttempt() {
  // The banner, throwing, lift and battle of an attempt run as routines and delayed calls on
  // the stage's components; none of them may reach into the next attempt.
  runtime().EndRoutinesAndCallsUnder(node());
}

void GameView::StartStage(CommandCallback _callback) {
  if (_callback) callback_ = std::move(_callback);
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
  engine::PublisherSdk::Instance(runtime()).LevelStarted(current_stage_idx);
  stage_controller_->CreateStage(current_stage_idx);
  EnableHoleCamera();
}

void GameView::StartDevelopStage(int _dev_stage_idx, CommandCallback _callback) {
  if (_dev_stage_idx >= 0) dev_stage_idx = _dev_stage_idx;
  if (_callback) callback_ = std::move(_callback);
  EndPreviousAttempt();
  ClearAll();
  if (StageCount() == 0) {
    runtime().log().Error("GameView: the stage controller has no stages; nothing to start");
    return;
  }
  stage_controller_->CreateStage(DevelopStageIndex(dev_stage_idx));
  EnableHoleCamera();
}

int GameView::DevelopStageIndex(int index) {
  const int n = StageCount();
  if (n <= 0 || (index >= 0 && index < n)) return index;
  int wrapped = ((index % n) + n) % n;
  runtime().log().Warning("GameView: developer stage " + std::to_string(index) +
                          " is outside the " + std::to_string(n) + " stages; playing stage " +
                          std::to_string(wrapped));
  return wrapped;
}

void GameView::EnableHoleCamera() {
  main_camera_hole_->SetEnabled(true);
  main_camera_battle_->SetEnabled(false);
}

void GameView::ArrivalUI(const std::string& partname) {
  if (partname == "Hole") {
    game_ui_hole_->SetActive(true);
    game_ui_battle_->SetActive(false);
    ArrivalUpGrade();
  } else if (partname == "Battle") {
    game_ui_battle_->SetActive(true);
    game_ui_hole_->SetActive(false);
    if (engine::Node* n = game_ui_battle_->Find("TMP_Context")) n->SetActive(true);
    if (engine::Node* n = game_ui_battle_->Find("Pound")) n->SetActive(true);
  }
}

void GameView::SetLabel(engine::Node* button, const std::string& text) {
  button->Find("TMP_Context")->Get<engine::TextLabel>()->SetText(text);
}

void GameView::ArrivalUpGrade() {
  auto& settings = runtime().settings();
  timer_level_ = settings.GetInt("TimerLevel", 1);
  size_level_ = settings.GetInt("SizeLevel", 1);
  weight_level_ = settings.GetInt("WeightLevel", 1);
  SetLabel(button_timer_, "TIMER LVL." + std::to_string(timer_level_));
  SetLabel(button_size_, "SIZE LVL." + std::to_string(size_level_));
  SetLabel(button_weight_, "WEIGHT LVL." + std::to_string(weight_level_));
  button_timer_->SetActive(true);
  button_size_->SetActive(true);
  button_weight_->SetActive(true);
}

void GameView::EraseUpGrade() {
  button_timer_->SetActive(false);
  button_size_->SetActive(false);
  button_weight_->SetActive(false);
}

void GameView::EraseBlackScreen() {
  if (game_main_ && game_main_->blackScreen) game_main_->blackScreen->SetActive(false);
}

void GameView::OnClickTimer() {
  stage_controller_->TimeUpGrade();
  CallLater("EraseUpGrade", 0.5f);
  timer_level_ += 1;
  runtime().settings().SetInt("TimerLevel", timer_level_);
  SetLabel(button_timer_, "TIMER LVL." + std::to_string(timer_level_));
}

// One size step of the current hole, through the stage controller's size upgrade.
void GameView::OnClickSize() {
  stage_controller_->SizeUpGrade();
  CallLater("EraseUpGrade", 0.5f);
  size_level_ += 1;
  runtime().settings().SetInt("SizeLevel", size_level_);
  SetLabel(button_size_, "SIZE LVL." + std::to_string(size_level_));
}

void GameView::OnClickWeight() {
  stage_controller_->WeightUpGrade();
  CallLater("EraseUpGrade", 0.5f);
  weight_level_ += 1;
  runtime().settings().SetInt("WeightLevel", weight_level_);
  SetLabel(button_weight_, "WEIGHT LVL." + std::to_string(weight_level_));
}

void GameView::LevelClear() {
  runtime().settings().DeleteAll();
  stage_controller_->CallLater("NextStage", 3.0f);
  engine::PublisherSdk::Instance(runtime()).LevelCompleted(current_stage_idx);
}

void GameView::LevelFail() {
  stage_controller_->CallLater("RetryStage", 3.0f);
  engine::PublisherSdk::Instance(runtime()).LevelFailed(current_stage_idx);
}
