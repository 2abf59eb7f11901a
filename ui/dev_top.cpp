/*
 * Drives the developer menu: button presses change a stage index held in memory, or send a command
 * with a stage number to the callback given to StartDevTop. A debug start sends the index shown on
 * the menu, while a release start sends the stored one. The overlay switch only flips DebugUI's
 * shared flag and updates the label here.
 */
#include "ui/dev_top.h"

#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/ui/text_label.h"
#include "flow/game_main.h"
#include "flow/game_view.h"
#include "flow/player_profile.h"
#include "ui/debug_ui.h"

IRONSINK_COMPONENT(DevTop);

void DevTop::SetGameMain(GameMain* game) {
  game_main_ = game;
}

void DevTop::StartDevTop(CommandCallback _callback) {
  Init();
  ViewStageName();
  ViewPage();
  // The start buttons read callback_ when pressed, so a repeated StartDevTop changes the receiver
  // without adding the buttons again.
  callback_ = std::move(_callback);
}

void DevTop::Init() {
  // StartDevTop calls this on every showing; the guard keeps the button callbacks from being
  // registered a second time.
  if (IsSetuped()) return;
  SetupUI();
  AddButtonCallback("StageMinus10", [this] { OnChangeStageIndex(-10); });
  AddButtonCallback("StageMinus1", [this] { OnChangeStageIndex(-1); });
  AddButtonCallback("StagePlus1", [this] { OnChangeStageIndex(1); });
  AddButtonCallback("StagePlus10", [this] { OnChangeStageIndex(10); });
  AddButtonCallback("GameStartButton_Debug", [this] { OnStartDebug(); });
  AddButtonCallback("GameStartButton_Release", [this] { OnStartRelease(); });
  AddButtonCallback("ClearButton", [this] { OnClearStageIndex(); });
  AddButtonCallback("NextButton", [this] { ViewPage(); });
  AddButtonCallback("DebugUIDisplay", [this] { OnDebugUIDisplay(); });
}

void DevTop::ViewStageName() {
  if (engine::TextLabel* label = GetText("TextStageName"))
    label->SetText("Stage No." + std::to_string(stage_index_));
}

void DevTop::ViewPage() {
  if (current_page_ != 0) return;
  if (engine::Node* grid = node().Find("Canvas/Size/Grid")) grid->SetActive(true);
}

void DevTop::OnChangeStageIndex(int n) {
  stage_index_ += n;
  ViewStageName();
}

void DevTop::OnDebugUIDisplay() {
  DebugUI::display_ = !DebugUI::display_;
  ViewDebugUIDisplay(DebugUI::display_);
}

void DevTop::ViewDebugUIDisplay(bool flg) {
  if (engine::TextLabel* label = GetText("TextDebugUIDisplay"))
    label->SetText(flg ? "表示中" : "非表示中");
}

// The shell switches to the game inside the send, so the stage view is there to take.
void DevTop::OnStartDebug() {
  // Set before the send, so code that runs inside the callback already sees it.
  b_ad_off_ = true;
  callback_("stage_dev", stage_index_);
  if (auto* game_main = Resolve(game_main_)) game_view_ = game_main->GetGameView();
}

int DevTop::StoredStageIndex() {
  const PlayerProfile& profile = runtime().Service<PlayerProfile>();
  // With stage 7 in the profile and 3 in the old setting the result is 7; with only the setting it
  // is 3, and with neither it is 0.
  if (profile.has_continue_stage()) return profile.continue_stage();
  return runtime().settings().GetInt(kStageIndexKey, 0);
}

void DevTop::OnStartRelease() {
  callback_("start", StoredStageIndex());
}

void DevTop::OnClearStageIndex() {
  // Both stores are cleared because StoredStageIndex falls back to this key once the profile holds
  // no stage. The index shown on the menu is not touched.
  runtime().settings().DeleteKey(kStageIndexKey);
  runtime().Service<PlayerProfile>().ForgetStage();
}
