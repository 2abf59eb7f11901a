// A home screen of the game screen's layout, with centre, right and left areas below
// "UI/Canvas/Size". The current game flow does not drive it.
#pragma once

#include <functional>
#include <string>

#include "engine/core/do_nothing.h"
#include "ui/ui_base.h"

class GameView;

class HomeUI : public UIBase {
 public:
  std::function<void(const std::string&)> callback_ = engine::DoNothing<const std::string&>();
  engine::Node* ui_center_ = nullptr;
  engine::Node* ui_right_ = nullptr;
  engine::Node* ui_left_ = nullptr;
  GameView* game_view_ = nullptr;

  void SetGameView(GameView* obj) { game_view_ = obj; }
  void SetCallBack(std::function<void(const std::string&)> func) { callback_ = std::move(func); }
  void Init();
  void ClearAll() {}
  void SetVisibleUI(bool active);
  void SetVisibleWaitScreen(bool active);

  static void Describe(engine::ClassBuilder<HomeUI>& c) { c.Method("Init", &HomeUI::Init); }
};
