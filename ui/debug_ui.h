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
  App* app_ = nullptr;
  DevTop* devtop_ = nullptr;
  GameMain* game_main_ = nullptr;
  std::function<void(const std::string&)> callback_ = engine::DoNothing<const std::string&>();
  engine::Node* canvas_ = nullptr;
  engine::Node* size_ = nullptr;
  engine::Node* buttons_ = nullptr;
  engine::Node* popup_ui1_ = nullptr;
  engine::Node* popup_ui2_ = nullptr;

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
