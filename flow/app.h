// The application shell: sits on the node whose direct children are the top-level screens
// ("GameMain" for the game, "DevTop" for the developer menu), keeps exactly one of them active
// and acts on the command words the game and the menu send back.
#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/node.h"

class App : public engine::Component {
 public:
  // Starts the game exactly as StartGame does.
  void Init();
  void StartGame();
  void StartGameDevelopStage(int stage_idx);
  void StartDevTop();

  // "start", "restart", "clear", "gameover", "devtop"; other words are ignored.
  void CallbackGameStage(const std::string& cmd, int arg);
  // "start", "stage_dev"; other words are ignored.
  void CallbackDevTop(const std::string& cmd, int arg);

  // Makes `child_name` the only active child and returns it; null (every child inactive) when
  // there is no such child.
  engine::Node* VisibleChildByName(const std::string& child_name);

  // Whether F1 opens the developer menu: for developers only (the launch option --dev-menu or
  // a developer build sets it); a player's game has no developer entry.
  bool dev_entry_ = false;

  // F1 while the game shows, and is not paused, opens the developer menu when dev_entry_ is
  // set.
  void HandleFrame();

  static void Describe(engine::ClassBuilder<App>& c) {
    c.Field("dev_entry_", &App::dev_entry_);
    c.Method("Init", &App::Init);
    c.Method("StartGame", &App::StartGame);
    c.Method("StartGameDevelopStage", &App::StartGameDevelopStage);
    c.Method("StartDevTop", &App::StartDevTop);
  }

 private:
  // The game screen's mode words go to the trace; nothing else listens to them.
  void TraceMode(const std::string& mode);
};
