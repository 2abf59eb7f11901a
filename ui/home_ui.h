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
  engine::NodeRef ui_center_;
  engine::NodeRef ui_right_;
  engine::NodeRef ui_left_;
  engine::ComponentRef<GameView> game_view_;

  void SetGameView(GameView* obj);
  void SetCallBack(std::function<void(const std::string&)> func) { callback_ = std::move(func); }
  void Init();
  void ClearAll() {}
  void SetVisibleUI(bool active);
  void SetVisibleWaitScreen(bool active);

  static void Describe(engine::ClassBuilder<HomeUI>& c) { c.Method("Init", &HomeUI::Init); }
};
