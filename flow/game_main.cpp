#include "flow/game_main.h"

#include "engine/loop/runtime.h"
#include "flow/game_view.h"

IRONSINK_COMPONENT(GameMain);

void GameMain::HandleCreate() {
  blackScreen = node().Find("GameView/GameUI/UI/Canvas/Size/BlackScreen");
  blackScreen->SetActive(true);
}

void GameMain::Init() {
  if (isinit_) return;
  isinit_ = true;
  game_view_ = node().Find("GameView")->Get<GameView>();
  game_view_->game_main_ = this;
  game_view_->Init();
}

void GameMain::ClearAll() {
  Init();
  game_view_->ClearAll();
}

CommandCallback GameMain::StageViewForwarder() {
  return [this](const std::string& cmd, int arg) { callback_(cmd, arg); };
}

void GameMain::StartGame(CommandCallback _callback) {
  ClearAll();
  if (_callback) callback_ = _callback;
  restart_func_ = [this, _callback] { StartGame(_callback); };
  // A normal start begins with no upgrades and no stored hole growth.
  runtime().settings().DeleteAll();
  game_view_->StartStage(StageViewForwarder());
  mode_callback_("home");
}

void GameMain::StartDevelopGame(int _dev_stage_idx, CommandCallback _callback) {
  ClearAll();
  if (_callback) callback_ = std::move(_callback);
  restart_func_ = [this, _dev_stage_idx] { StartDevelopGame(_dev_stage_idx); };
  game_view_->StartDevelopStage(_dev_stage_idx, StageViewForwarder());
  mode_callback_("play");
  blackScreen->SetActive(false);
}
