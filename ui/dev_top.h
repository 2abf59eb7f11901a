// The developer menu, one of the shell's top-level screens: steps a stage index up and down,
// starts that stage directly or the normal game, forgets the stored stage index, and switches
// the debug overlay on or off for its next showing.
//
// The stored stage index is the player's profile's stage to continue from. The older stored
// setting "Stage_Index" is still read, and only when the profile holds no stage yet: the
// profile wins, since it is what a normal start plays. "ClearButton" forgets both (the profile
// back to the first stage).
#pragma once

#include <string>

#include "engine/core/do_nothing.h"
#include "flow/command_callback.h"
#include "ui/ui_base.h"

class GameMain;
class GameView;

class DevTop : public UIBase {
 public:
  int stage_index_ = 0;
  CommandCallback callback_ = engine::DoNothing<const std::string&, int>();
  engine::ComponentRef<GameMain> game_main_;
  engine::ComponentRef<GameView> game_view_;
  // Set once a stage is started from the menu; for the whole run.
  static inline bool b_ad_off_ = false;
  int page_num_ = 2;
  int current_page_ = 0;

  void SetGameMain(GameMain* game);
  void StartDevTop(CommandCallback _callback);
  void Init();
  void ViewStageName();
  void ViewPage();
  void OnChangeStageIndex(int n);
  void OnDebugUIDisplay();
  void ViewDebugUIDisplay(bool flg);
  // What "GameStartButton_Release" sends with "start" (see above).
  int StoredStageIndex();

  static constexpr const char* kStageIndexKey = "Stage_Index";

  static void Describe(engine::ClassBuilder<DevTop>& c) {
    c.Method("OnChangeStageIndex", &DevTop::OnChangeStageIndex);
    c.Method("OnDebugUIDisplay", &DevTop::OnDebugUIDisplay);
    c.Method("ViewPage", &DevTop::ViewPage);
  }

 private:
  void OnStartDebug();
  void OnStartRelease();
  void OnClearStageIndex();
};
