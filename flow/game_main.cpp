/*
 * Starts games on the stage view and remembers how to repeat the last start. Both kinds of start
 * clear the view, take over the callback, replace the restart action, start the stage and then
 * report a mode word. The view is initialised by the first ClearAll, which each start runs before
 * it resolves the view.
 */
#include "flow/game_main.h"

#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "flow/game_view.h"
#include "flow/player_profile.h"

IRONSINK_COMPONENT(GameMain);

void GameMain::HandleCreate() {
  engine::Node* cover = node().Find("GameView/GameUI/UI/Canvas/Size/BlackScreen");
  blackScreen = cover;
  cover->SetActive(true);
}

GameView* GameMain::GetGameView() const {
  return Resolve(game_view_);
}

void GameMain::Init() {
  if (isinit_) return;
  isinit_ = true;
  auto* view = node().Find("GameView")->Get<GameView>();
  game_view_ = view;
  view->game_main_ = this;
  view->Init();
}

void GameMain::ClearAll() {
  Init();
  if (auto* view = Resolve(game_view_)) view->ClearAll();
}

CommandCallback GameMain::StageViewForwarder() {
  return [this](const std::string& cmd, int arg) { callback_(cmd, arg); };
}

void GameMain::Restart() {
  if (auto* view = Resolve(game_view_)) view->CancelNextAttempt();
  // Run from a copy: the start assigns restart_func_ again, which would otherwise destroy the
  // closure while it is still executing.
  auto restart = restart_func_;
  restart();
}

void GameMain::StartGame(CommandCallback _callback) {
  StartNormalGame(std::move(_callback), true);
}

void GameMain::StartNormalGame(CommandCallback _callback, bool from_profile) {
  ClearAll();
  // Copied, not moved, because the restart closure below captures `_callback` too.
  if (_callback) callback_ = _callback;
  restart_func_ = [this, _callback] { StartNormalGame(_callback, false); };
  // A normal start begins with no upgrades and no stored hole growth.
  runtime().settings().DeleteAll();
  // The player continues where the profile says; a new profile plays the scene's stage. A
  // restart replays the stage on screen, also when its win is already stored.
  auto* view = Resolve(game_view_);
  const PlayerProfile& profile = runtime().Service<PlayerProfile>();
  // The index is set before StartStage, which reads it and wraps it into the stage list.
  if (view && from_profile && profile.has_continue_stage())
    view->current_stage_idx = profile.continue_stage();
  if (view) view->StartStage(StageViewForwarder());
  mode_callback_("home");
}

void GameMain::StartDevelopGame(int _dev_stage_idx, CommandCallback _callback) {
  ClearAll();
  if (_callback) callback_ = std::move(_callback);
  // No callback is captured: the repeated start passes an empty one, which leaves callback_ as it
  // is.
  restart_func_ = [this, _dev_stage_idx] { StartDevelopGame(_dev_stage_idx); };
  if (auto* view = Resolve(game_view_))
    view->StartDevelopStage(_dev_stage_idx, StageViewForwarder());
  mode_callback_("play");
  // This start hides the cover itself, whereas StartNormalGame leaves it alone.
  if (engine::Node* cover = Resolve(blackScreen)) cover->SetActive(false);
}
