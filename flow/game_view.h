// The stage view on "GameMain/GameView": owns the hole and battle camera rigs, the game's UI
// screen and the link to the stage controller. Starts stages (wrapping the index after the last
// stage, or on a developer stage), switches the UI between the hole and battle phases, reports
// level starts, wins and losses to the publisher service, pays the coins of each won or lost
// attempt into the player's profile, dresses the hole and the hero in the look the player chose,
// and offers the three free upgrades.
// The change to the next stage or the retry, three seconds after the battle's end, happens
// under the fade "GameUI/UI/CanvasFront/Size/Fade": it darkens before and clears after.
#pragma once

#include <string>

#include "engine/core/do_nothing.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "flow/command_callback.h"

namespace engine {
class Camera;
}
class Fade;
class GameMain;
class GameUI;
class StageController;
class StageHud;

class GameView : public engine::Component {
 public:
  // Seconds from the end of a battle to the next stage or the retry.
  static constexpr float kNextAttemptAfter = 3;

  CommandCallback callback_ = engine::DoNothing<const std::string&, int>();
  engine::ComponentRef<GameMain> game_main_;
  engine::ComponentRef<StageController> stage_controller_;
  engine::NodeRef camera_hole_;
  engine::ComponentRef<engine::Camera> main_camera_hole_;
  engine::NodeRef camera_battle_;
  engine::ComponentRef<engine::Camera> main_camera_battle_;
  engine::ComponentRef<GameUI> game_ui_;
  engine::NodeRef game_ui_hole_;
  engine::NodeRef game_ui_battle_;
  engine::NodeRef button_timer_;
  engine::NodeRef button_size_;
  engine::NodeRef button_weight_;
  engine::NodeRef button_collection_;         // opens the collection; shown with the upgrades
  engine::ComponentRef<StageHud> stage_hud_;  // the stage number, card and drag hint
  engine::ComponentRef<Fade> fade_;           // none without the fade node: the change is a cut
  int timer_level_ = 1;
  int size_level_ = 1;
  int weight_level_ = 1;
  int current_stage_idx = 0;  // scene value
  int dev_stage_idx = 0;      // scene value
  bool isinit_ = false;
  // The stage playing was started from the developer menu: its win is no progress.
  bool develop_stage_ = false;

  void Init();
  void ClearAll();
  // An empty `_callback` keeps the previous one.
  void StartStage(CommandCallback _callback = nullptr);
  // A negative `_dev_stage_idx` replays the previous developer stage.
  void StartDevelopStage(int _dev_stage_idx, CommandCallback _callback = nullptr);
  // "Hole" or "Battle"; other words change nothing.
  void ArrivalUI(const std::string& partname);
  void EraseBlackScreen();
  // The hole controller's first real drag of the attempt: the upgrade buttons go, and the drag
  // hint, once seen, is gone for good.
  void OnFirstDrag();
  // Stores the next stage in the player's profile and pays the win's coins (neither for a
  // developer stage).
  void LevelClear();
  // Pays the lost attempt's coins (not for a developer stage).
  void LevelFail();
  // Plays the out-and-in fade; run by name so that it is dark when the next attempt starts.
  void FadeAcross();
  // Drops the next stage or the retry that the end of a battle queued, and its fade.
  void CancelNextAttempt();
  // Puts the profile's hole skin and hero outfit on the stage: the skin on the hole phase's hole
  // and on the battle's hole the stage's boss content brings (the first time in a run, with one
  // warning line tagged "profile" when the profile's collection is out of range).
  void WearLook();
  void SetGameMain(GameMain* obj);
  // Null before Init and once the game's UI screen is gone.
  GameUI* GetGameUI() const;

  // The upgrade buttons' click handlers.
  void OnClickTimer();
  void OnClickSize();
  void OnClickWeight();

  // The stage index a developer index stands for: brought into the stage list by wrapping
  // (19 with 5 stages plays stage 4, -1 plays stage 4), with one log line when it moved.
  int DevelopStageIndex(int index);

  static void Describe(engine::ClassBuilder<GameView>& c) {
    c.Field("current_stage_idx", &GameView::current_stage_idx);
    c.Field("dev_stage_idx", &GameView::dev_stage_idx);
    c.Method("EraseUpGrade", &GameView::EraseUpGrade);
    c.Method("EraseBlackScreen", &GameView::EraseBlackScreen);
    c.Method("LevelClear", &GameView::LevelClear);
    c.Method("LevelFail", &GameView::LevelFail);
    c.Method("FadeAcross", &GameView::FadeAcross);
    c.Method("ArrivalUI", &GameView::ArrivalUI);
  }

 private:
  // Ends the routines and delayed calls the previous attempt left on the stage's components.
  void EndPreviousAttempt();
  // Schedules FadeAcross so that the middle of the fade falls on the next attempt's start.
  void ScheduleFadeAcross();
  void ArrivalUpGrade();
  void EraseUpGrade();
  void SetLabel(const engine::NodeRef& button, const std::string& text);
  void EnableHoleCamera();
  // Pays what the attempt's end earns into the profile, tells the stage controller for its end
  // card, writes the payment to the trace and shows the new total.
  void PayCoins(bool won);
  // The stage number (`number`, as the player sees it) and place on the HUD and the card.
  void ShowStageSigns(int stage_idx, int number, bool drag_hint);
  int StageCount() const;

  bool look_checked_ = false;
};
