// The debug overlay shown over the game once the developer menu has switched it on: its
// buttons open two popups, restart the running stage and log a line for each press.
#pragma once

#include <functional>
#include <string>

#include "engine/core/do_nothing.h"
#include "ui/ui_base.h"

class App;
class DevTop;
class GameMain;

class DebugUI : public UIBase {
 public:
  // Whether the overlay's canvas shows; for the whole run, toggled by the developer menu.
  static inline bool display_ = false;
  engine::ComponentRef<App> app_;
  engine::ComponentRef<DevTop> devtop_;
  engine::ComponentRef<GameMain> game_main_;
  std::function<void(const std::string&)> callback_ = engine::DoNothing<const std::string&>();
  engine::NodeRef canvas_;
  engine::NodeRef size_;
  engine::NodeRef buttons_;
  engine::NodeRef popup_ui1_;
  engine::NodeRef popup_ui2_;

  void SetCallBack(std::function<void(const std::string&)> func) { callback_ = std::move(func); }
  void Init();
  void ClearAll();
  bool IsShowPopup() const;
  // Shows one panel of size_; "all" hides every panel.
  engine::Node* VisibleChildByName(const std::string& child_name);
  void HandleEnable();

  void OnOpenPopup1();
  void OnOpenPopup2();
  void ClosePopup();
  void OnRestart();
  void OnBackHome();
  void OnBackSuccess();
  void OnBackFail();
  void OnStartDevTop();

  static void Describe(engine::ClassBuilder<DebugUI>& c);
};
