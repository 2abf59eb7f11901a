// The game main object on the shell's child "GameMain": owns the link to the stage view, starts
// a game normally or on a developer stage, keeps a restart action repeating the last start,
// reports a mode word ("home" or "play") and holds the black cover shown from launch until the
// first stage build hides it.
#pragma once

#include <functional>
#include <string>

#include "engine/core/do_nothing.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "flow/command_callback.h"

class GameView;

class GameMain : public engine::Component {
 public:
  CommandCallback callback_ = engine::DoNothing<const std::string&, int>();
  std::function<void()> restart_func_ = engine::DoNothing<>();
  std::function<void(const std::string&)> mode_callback_ = engine::DoNothing<const std::string&>();
  engine::ComponentRef<GameView> game_view_;
  bool isinit_ = false;
  engine::NodeRef blackScreen;

  // Finds the black cover and shows it.
  void HandleCreate();

  void ClearAll();
  // An empty `_callback` keeps the previous one.
  void StartGame(CommandCallback _callback = nullptr);
  void StartDevelopGame(int _dev_stage_idx, CommandCallback _callback = nullptr);
  // Replays the stage being played: drops the next stage or retry (and its fade) a battle's end
  // queued, then runs a copy of the restart action (the start it repeats replaces
  // restart_func_). After a normal start the restart builds the stage view's current stage,
  // not the profile's continue stage, which a win has already moved on.
  void Restart();
  // Null before the first start and once the stage view is gone.
  GameView* GetGameView() const;
  void SetCallBack(CommandCallback func) { callback_ = std::move(func); }
  void SetModeCallBack(std::function<void(const std::string&)> func) {
    mode_callback_ = std::move(func);
  }

  static void Describe(engine::ClassBuilder<GameMain>& c) {
    c.Method("ClearAll", &GameMain::ClearAll);
    c.Method("Restart", &GameMain::Restart);
  }

 private:
  void Init();
  // A normal start; `from_profile` continues where the profile says, otherwise the stage view's
  // current stage is played again.
  void StartNormalGame(CommandCallback _callback, bool from_profile);
  // Hands every word on to whatever callback_ holds at the time of the call.
  CommandCallback StageViewForwarder();
};
