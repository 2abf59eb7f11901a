// The stage view and the game main object on the game scene: wrap-around, level reports, the
// upgrade buttons, the phase switch, the restart actions and the black cover.
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/text_label.h"
#include "engine/view/camera.h"
#include "flow/app.h"
#include "flow/game_main.h"
#include "flow/game_view.h"
#include "stage/stage_controller.h"
#include "tests/flow/game_fixture.h"
#include "ui/game_ui.h"

namespace {

// These tests play the game scene frame by frame and check what the stage view does through the
// publisher calls, the trace, the settings and the nodes it shows or hides. Each test calls
// Started first, which fills view_ and main_; the helpers read the buttons through view_, so they
// need that call. Tests then drive the view directly, or through the game main object when the
// restart behaviour matters. ClearTrace before an action narrows SdkCalls and Events to what that
// action caused. Frames are a sixtieth of a second, so delays are counted as exact frame numbers.
class StageViewTest : public ironsink_test::GameFixture {
 protected:
  // The scene loaded and played until the first stage is built.
  void Started() {
    // Five frames are what the start-up machine needs to step from NONE to READY, and the fifth
    // one starts the game. The last publisher call then proves that stage 0 is built before a test
    // touches the view.
    Load();
    Frames(5);
    view_ = Find<GameView>();
    main_ = Find<GameMain>();
    ASSERT_EQ(SdkCalls().back(), "level_started 0");
  }
  std::string Label(engine::Node* button) {
    return button->Find("TMP_Context")->Get<engine::TextLabel>()->text();
  }
  // Reads each button's own active flag, not the state of its parents. This is not the negation of
  // ButtonsHidden: with one button on and two off both return false, so a half-finished show or
  // hide fails either check.
  bool ButtonsShown() {
    return Live(view_->button_timer_)->active_self() && Live(view_->button_size_)->active_self() &&
           Live(view_->button_weight_)->active_self();
  }
  bool ButtonsHidden() {
    return !Live(view_->button_timer_)->active_self() &&
           !Live(view_->button_size_)->active_self() && !Live(view_->button_weight_)->active_self();
  }
  // A fatal assertion needs a function returning void, and it leaves only this helper, so the
  // calling test runs on after a press that was not accepted.
  void Press(engine::Node* button) { ASSERT_TRUE(button->Get<engine::Button>()->Click()); }

  GameView* view_ = nullptr;
  GameMain* main_ = nullptr;
};

TEST_F(StageViewTest, TheFirstStageShowsLevelOneUpgradesOnTheHoleCameraBehindTheCover) {
  Started();
  EXPECT_EQ(Label(Live(view_->button_timer_)), "TIMER LVL.1");
  EXPECT_EQ(Label(Live(view_->button_size_)), "SIZE LVL.1");
  EXPECT_EQ(Label(Live(view_->button_weight_)), "WEIGHT LVL.1");
  EXPECT_TRUE(ButtonsShown());
  EXPECT_TRUE(Live(view_->game_ui_hole_)->active_self());
  EXPECT_FALSE(Live(view_->game_ui_battle_)->active_self());
  EXPECT_TRUE(Live(view_->main_camera_hole_)->enabled());
  EXPECT_FALSE(Live(view_->main_camera_battle_)->enabled());
  EXPECT_EQ(engine::Camera::Main(runtime_.scene()), Live(view_->main_camera_hole_));
  // The links must agree in both directions: the stage controller and the UI point back to this
  // view, and the controller shares the view's hole camera and battle UI.
  EXPECT_EQ(Live(Live(view_->stage_controller_)->game_view_), view_);
  EXPECT_EQ(Live(Live(view_->stage_controller_)->camera_hole_), Live(view_->camera_hole_));
  EXPECT_EQ(Live(Live(view_->stage_controller_)->game_ui_battle_), Live(view_->game_ui_battle_));
  EXPECT_EQ(Live(Live(view_->game_ui_)->game_view_), view_);
  EXPECT_EQ(Live(view_->game_main_), main_);

  ASSERT_NE(Live(main_->blackScreen), nullptr);
  EXPECT_TRUE(Live(main_->blackScreen)->active_self());
  // The cover lasts one second from the start: still up after 59 frames, gone on the 60th.
  Frames(59);
  EXPECT_TRUE(Live(main_->blackScreen)->active_self());
  Frames(1);
  EXPECT_FALSE(Live(main_->blackScreen)->active_self());
}

TEST_F(StageViewTest, TheStageIndexWrapsIntoTheStageList) {
  Started();
  ASSERT_EQ(Live(view_->stage_controller_)->bosses_.size(), 10u);
  struct Case {
    int index, played;
  };
  // The index wraps to a non-negative remainder of the ten stages: 27 gives 7, and -1 gives 9,
  // where the plain C++ remainder would stay at -1. The wrapped value is written back to
  // current_stage_idx and is also the one reported.
  for (const Case& c : {Case{9, 9}, Case{10, 0}, Case{12, 2}, Case{27, 7}, Case{-1, 9}}) {
    ClearTrace();
    view_->current_stage_idx = c.index;
    view_->StartStage();
    EXPECT_EQ(view_->current_stage_idx, c.played) << c.index;
    EXPECT_EQ(SdkCalls(), (std::vector<std::string>{"level_started " + std::to_string(c.played)}));
  }
}

TEST_F(StageViewTest, ADeveloperIndexBeyondTheListIsWrappedAndANegativeOneReplaysTheLast) {
  Started();
  ClearTrace();
  int messages = 0;
  runtime_.log().AddSink([&](engine::LogLevel, const std::string& m) {
    if (m.find("outside the 10 stages") != std::string::npos) ++messages;
  });
  // A start with -1 means the last developer stage again, so the index stays 3 and nothing is
  // logged. Index 19 lies beyond the list and is logged once.
  view_->StartDevelopStage(3);
  EXPECT_EQ(view_->dev_stage_idx, 3);
  view_->StartDevelopStage(-1);
  EXPECT_EQ(view_->dev_stage_idx, 3);
  EXPECT_EQ(messages, 0);
  view_->StartDevelopStage(19);
  EXPECT_EQ(messages, 1);
  // Asked directly, the index function wraps negatives instead of replaying: -6 + 10 = 4, and 19 -
  // 10 = 9.
  EXPECT_EQ(view_->DevelopStageIndex(19), 9);
  EXPECT_EQ(view_->DevelopStageIndex(-6), 4);
  EXPECT_EQ(view_->DevelopStageIndex(2), 2);
  EXPECT_EQ(view_->current_stage_idx, 0);  // untouched by developer starts
  EXPECT_TRUE(Events("sdk").empty());
  EXPECT_TRUE(Events("settings").empty());
}

TEST_F(StageViewTest,
       TwoQuickTimerPressesRaiseTheLevelTwiceAndHideTheButtonsHalfASecondAfterTheFirst) {
  Started();
  Press(Live(view_->button_timer_));
  // The second press comes 6 frames after the first, and 6 + 24 = 30 frames is half a second from
  // the first press. Had the second press restarted the delay, the buttons would still be visible
  // at the last check.
  Frames(6);
  Press(Live(view_->button_timer_));
  EXPECT_EQ(Label(Live(view_->button_timer_)), "TIMER LVL.3");
  EXPECT_EQ(runtime_.settings().GetInt("TimerLevel"), 3);
  EXPECT_TRUE(ButtonsShown());
  Frames(24);
  EXPECT_TRUE(ButtonsHidden());

  // A loss keeps the levels for the retry; the size and weight buttons count the same way.
  ClearTrace();
  // Starting the stage on the view itself keeps the saved levels, unlike a normal start through
  // the game main object, and brings the hidden buttons back.
  view_->StartStage();
  EXPECT_TRUE(ButtonsShown());
  Press(Live(view_->button_size_));
  Press(Live(view_->button_weight_));
  Press(Live(view_->button_weight_));
  EXPECT_EQ(Label(Live(view_->button_size_)), "SIZE LVL.2");
  EXPECT_EQ(Label(Live(view_->button_weight_)), "WEIGHT LVL.3");
  view_->LevelFail();
  EXPECT_EQ(SdkCalls(), (std::vector<std::string>{"level_started 0", "level_failed 0"}));
  // The retry comes 3 s after the loss, and the extra 0.05 s steps past that moment. It is short
  // enough that the buttons shown by the retry are seen before anything could hide them again.
  Seconds(3.05);
  EXPECT_EQ(SdkCalls().back(), "level_started 0");
  EXPECT_EQ(Label(Live(view_->button_timer_)), "TIMER LVL.3");
  EXPECT_EQ(Label(Live(view_->button_size_)), "SIZE LVL.2");
  EXPECT_EQ(Label(Live(view_->button_weight_)), "WEIGHT LVL.3");
  EXPECT_TRUE(ButtonsShown());
}

TEST_F(StageViewTest,
       AWinWipesTheUpgradesAndTheNextStageComesThreeSecondsLaterWrappingAfterTheLast) {
  Started();
  Press(Live(view_->button_timer_));
  // Stage 9 is the last of the ten, so the win has to move on to index 0.
  view_->current_stage_idx = 9;
  view_->StartStage();
  ClearTrace();
  view_->LevelClear();
  EXPECT_EQ(SdkCalls(), (std::vector<std::string>{"level_completed 9"}));
  // The saved level goes at the moment of the win, not when the next stage is built three seconds
  // later.
  EXPECT_FALSE(runtime_.settings().HasKey("TimerLevel"));
  // Brackets the delay: at 2.9 s only the win has been reported, and at 3.05 s the delayed
  // NextStage has run.
  Seconds(2.9);
  EXPECT_EQ(SdkCalls().size(), 1u);
  Seconds(0.15);
  auto delayed = Events("delayed");
  ASSERT_FALSE(delayed.empty());
  EXPECT_EQ(delayed.back()["method"], "NextStage");
  EXPECT_EQ(SdkCalls().back(), "level_started 0");
  EXPECT_EQ(view_->current_stage_idx, 0);
  EXPECT_EQ(Label(Live(view_->button_timer_)), "TIMER LVL.1");
}

TEST_F(StageViewTest, ThePhaseSwitchShowsOneRootAndIgnoresOtherWords) {
  Started();
  view_->ArrivalUI("Battle");
  EXPECT_TRUE(Live(view_->game_ui_battle_)->active_self());
  EXPECT_FALSE(Live(view_->game_ui_hole_)->active_self());
  EXPECT_TRUE(Live(view_->game_ui_battle_)->Find("TMP_Context")->active_self());
  EXPECT_TRUE(Live(view_->game_ui_battle_)->Find("Pound")->active_self());
  // The battle root is up while these words are tried, so a word wrongly taken for the hole phase
  // would show. The lower-case "hole" proves that the match is case-sensitive.
  for (const char* other : {"hole", "", "Training"}) {
    view_->ArrivalUI(other);
    EXPECT_TRUE(Live(view_->game_ui_battle_)->active_self()) << other;
    EXPECT_FALSE(Live(view_->game_ui_hole_)->active_self()) << other;
  }
  // The same switch must also work when called by method name with a string argument.
  view_->node().CallByName("ArrivalUI", std::string("Hole"));
  EXPECT_TRUE(Live(view_->game_ui_hole_)->active_self());
  EXPECT_FALSE(Live(view_->game_ui_battle_)->active_self());
}

TEST_F(StageViewTest, RestartsRepeatTheLastStartWithItsOwnArguments) {
  Started();
  std::vector<std::string> heard;
  main_->callback_ = [&](const std::string& w, int) { heard.push_back(w); };
  // A normal start without a callback keeps the earlier one.
  main_->StartGame();
  // The view's callback passes words on to the one set on the game main object, so hearing "hello"
  // shows that the start without a callback did not clear it.
  view_->callback_("hello", 1);
  EXPECT_EQ(heard, (std::vector<std::string>{"hello"}));

  // Two normal starts in a row both wipe the settings and stay on the current stage.
  view_->current_stage_idx = 2;
  runtime_.settings().SetInt("TimerLevel", 4);
  ClearTrace();
  main_->Restart();
  EXPECT_EQ(SdkCalls(), (std::vector<std::string>{"level_started 2"}));
  EXPECT_FALSE(runtime_.settings().HasKey("TimerLevel"));

  // After a developer start on stage 3 the restart rebuilds it, keeping settings and no cover.
  Seconds(1.1);
  runtime_.settings().SetInt("TimerLevel", 4);
  ClearTrace();
  main_->StartDevelopGame(3);
  main_->Restart();
  EXPECT_EQ(view_->dev_stage_idx, 3);
  EXPECT_TRUE(Events("sdk").empty());
  EXPECT_EQ(runtime_.settings().GetInt("TimerLevel"), 4);
  EXPECT_EQ(Label(Live(view_->button_timer_)), "TIMER LVL.4");
  EXPECT_FALSE(Live(main_->blackScreen)->active_self());
  std::vector<std::string> modes;
  for (auto& e : Events("game_mode"))
    modes.push_back(e["word"]);
  // One "play" comes from the developer start and one from its restart.
  EXPECT_EQ(modes, (std::vector<std::string>{"play", "play"}));
  view_->callback_("after", 2);
  EXPECT_EQ(heard.back(), "after");
}

TEST_F(StageViewTest, ClearingDisablesBothCamerasAndShowsTheUi) {
  Started();
  // Both are switched off first, so that finding them active afterwards proves ClearAll turned
  // them on.
  Live(view_->game_ui_)->SetVisibleUI(false);
  Live(view_->stage_controller_)->node().SetActive(false);
  view_->ClearAll();
  EXPECT_FALSE(Live(view_->main_camera_hole_)->enabled());
  EXPECT_FALSE(Live(view_->main_camera_battle_)->enabled());
  EXPECT_TRUE(Live(view_->stage_controller_)->node().active_self());
  EXPECT_TRUE(Live(view_->game_ui_)->node().Find("UI")->active_self());
}

// A hole camera and an upgrade button destroyed under the stage view: the next start, the
// upgrade presses and the timed hiding go on without them.
TEST_F(StageViewTest, AStartAfterTheHoleCameraAndAButtonWereDestroyedGoesOnWithoutThem) {
  Started();
  runtime_.scene().Destroy(&Live(view_->main_camera_hole_)->node());
  runtime_.scene().Destroy(Live(view_->button_size_));
  // After one frame Live gives null for both destroyed objects, which is the state the following
  // start has to cope with.
  Frames(1);
  ASSERT_EQ(Live(view_->main_camera_hole_), nullptr);
  ASSERT_EQ(Live(view_->button_size_), nullptr);

  ClearTrace();
  view_->StartStage();
  EXPECT_EQ(SdkCalls(), (std::vector<std::string>{"level_started 0"}));
  EXPECT_FALSE(Live(view_->main_camera_battle_)->enabled());
  EXPECT_TRUE(Live(view_->button_timer_)->active_self());
  EXPECT_TRUE(Live(view_->button_weight_)->active_self());
  Press(Live(view_->button_timer_));
  EXPECT_EQ(Label(Live(view_->button_timer_)), "TIMER LVL.2");
  Frames(31);
  EXPECT_FALSE(Live(view_->button_timer_)->active_self()) << "hidden half a second later";
  EXPECT_FALSE(Live(view_->button_weight_)->active_self());
  // The weight button's own flag was just cleared by the timed hiding, so showing its root would
  // not be enough: the switch to the battle and back has to set the button active again.
  view_->ArrivalUI("Battle");
  view_->ArrivalUI("Hole");
  EXPECT_TRUE(Live(view_->button_weight_)->active_self());
}

}  // namespace
