/*
 * Moves between the game and the developer menu. Each start first makes the target child the only
 * active one, then fetches its component and gives it a lambda that brings command words back
 * here, where they lead to the next start. The component outlives its own stop, so the game's last
 * start can be repeated later through GameMain::Restart.
 */
#include "flow/app.h"

#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "flow/game_main.h"
#include "ui/dev_top.h"

IRONSINK_COMPONENT(App);

void App::Init() {
  StartGame();
}

void App::StartGame() {
  engine::Node* game = VisibleChildByName("GameMain");
  GameMain* game_main = game->Get<GameMain>();
  // Set before the start, because GameMain reports its mode word before StartGame returns.
  game_main->SetModeCallBack([this](const std::string& mode) { TraceMode(mode); });
  game_main->StartGame([this](const std::string& cmd, int arg) { CallbackGameStage(cmd, arg); });
}

void App::StartGameDevelopStage(int stage_idx) {
  engine::Node* game = VisibleChildByName("GameMain");
  GameMain* game_main = game->Get<GameMain>();
  game_main->SetModeCallBack([this](const std::string& mode) { TraceMode(mode); });
  game_main->StartDevelopGame(
      stage_idx, [this](const std::string& cmd, int arg) { CallbackGameStage(cmd, arg); });
}

void App::StartDevTop() {
  engine::Node* menu = VisibleChildByName("DevTop");
  DevTop* dev_top = menu->Get<DevTop>();
  // The game screen is inactive by now; Find includes inactive children.
  engine::Node* game = node().Find("GameMain");
  dev_top->game_main_ = game ? game->Get<GameMain>() : nullptr;
  dev_top->StartDevTop([this](const std::string& cmd, int arg) { CallbackDevTop(cmd, arg); });
}

// The integer is ignored. "clear" and "gameover" are handled like "restart": they repeat the last
// start, so a developer stage repeats as a developer stage.
void App::CallbackGameStage(const std::string& cmd, int) {
  engine::Node* game = node().Find("GameMain");
  GameMain* game_main = game ? game->Get<GameMain>() : nullptr;
  if (cmd == "start") {
    StartGame();
  } else if (cmd == "restart" || cmd == "clear" || cmd == "gameover") {
    if (game_main) game_main->Restart();
  } else if (cmd == "devtop") {
    StartDevTop();
  }
}

void App::CallbackDevTop(const std::string& cmd, int arg) {
  if (cmd == "start") {
    StartGame();
  } else if (cmd == "stage_dev") {
    // Here the integer is the index of the chosen stage.
    StartGameDevelopStage(arg);
  }
}

engine::Node* App::VisibleChildByName(const std::string& child_name) {
  engine::Node& self = node();
  // All children are switched off before the search, which is why a missing name leaves nothing
  // active. Among children of the same name the first one is used.
  for (std::size_t i = 0; i < self.child_count(); ++i)
    self.child(i)->SetActive(false);
  engine::Node* found = nullptr;
  for (std::size_t i = 0; i < self.child_count() && !found; ++i)
    if (self.child(i)->name() == child_name) found = self.child(i);
  if (!found) return nullptr;
  found->SetActive(true);
  return found;
}

void App::HandleFrame() {
  if (!dev_entry_ || runtime().paused() || !runtime().input().KeyPressed("F1")) return;
  engine::Node* game = node().Find("GameMain");
  // While the menu shows, the game's node is inactive, so F1 does not start the menu a second
  // time.
  if (game && game->active_self()) StartDevTop();
}

void App::TraceMode(const std::string& mode) {
  runtime().TraceEvent("game_mode", {{"word", mode}});
}
