// Vibrations at the stage's strong moments and the player's switch for them: requests reach the
// platform's sink (a fake one here) on each capture and each blow, none while the switch is off;
// the switch is kept in the preferences and worked from the pause menu, whose label follows it.
#include "ui/haptic_cues.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/core/trace.h"
#include "engine/platform/haptics.h"
#include "engine/scene/object_template.h"
#include "engine/settings/preferences.h"
#include "engine/ui/text_label.h"
#include "stage/stage_controller.h"
#include "tests/support/game_project.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/trace_lines.h"
#include "ui/pause_menu.h"

namespace {

using HapticMode = StageController::MODE;

// The platform's vibration as a list of the requests made.
class FakeVibration : public engine::VibrationSink {
 public:
  explicit FakeVibration(std::vector<int>& asked) : asked_(asked) {}
  void Vibrate(int milliseconds) override { asked_.push_back(milliseconds); }

 private:
  std::vector<int>& asked_;
};

class HapticCuesTest : public test_support::SceneFixture {
 protected:
  HapticCuesTest() : SceneFixture(test_support::GameProject()) {
    runtime_.SetTrace(std::make_unique<engine::Trace>(trace_, runtime_.time()));
    runtime_.Service<engine::Haptics>().UseSink(std::make_unique<FakeVibration>(asked_));
    // The stage's own steps stay off: the test plays the stage by setting its state.
    stage_ = runtime_.scene().CreateNode("StageController")->AddComponent<StageController>();
    stage_->SetEnabled(false);
  }
  // The game's pause screen, which carries the vibration switch.
  void AddPause() {
    runtime_.assets()
        .Load<engine::ObjectTemplate>("templates/pause/pause")
        ->Instantiate(runtime_.scene());
    cues_ = runtime_.scene().FindFirst<HapticCues>(true);
    pause_ = runtime_.scene().FindFirst<PauseMenu>(true);
    ASSERT_TRUE(cues_ && pause_);
    Step([] {});
  }
  void Step(const std::function<void()>& change) {
    change();
    runtime_.RunFrame(1.0f / 60);
  }
  std::string Label() {
    return runtime_.scene()
        .Find("Pause/Canvas/Menu/Panel/btnVibration/Text")
        ->Get<engine::TextLabel>()
        ->text();
  }
  // A capture and a blow in a battle that follows.
  void CaptureAndBlow() {
    Step([&] {
      stage_->mode_ = HapticMode::HOLE;
      stage_->falled_.clear();
    });
    Step([&] { stage_->falled_.push_back("2"); });
    Step([&] {
      stage_->mode_ = HapticMode::BATTLE;
      stage_->boss_hp_ = 30;
    });
    Step([&] { stage_->boss_hp_ = 10; });
  }

  std::ostringstream trace_;
  std::vector<int> asked_;
  StageController* stage_ = nullptr;
  HapticCues* cues_ = nullptr;
  PauseMenu* pause_ = nullptr;
};

TEST_F(HapticCuesTest, EachCaptureAndEachBlowAsksForAShortVibration) {
  AddPause();
  EXPECT_TRUE(cues_->on()) << "on for a new player";
  Step([&] { stage_->mode_ = HapticMode::HOLE; });
  Step([&] { stage_->falled_ = {"3", "5"}; });  // two in one frame: one vibration
  Step([] {});
  Step([&] { stage_->falled_.push_back("0"); });
  EXPECT_EQ(asked_, (std::vector<int>{15, 15}));
  // Throwing takes the captures away one by one: no vibration.
  Step([&] { stage_->mode_ = HapticMode::GENERATE; });
  Step([&] { stage_->falled_.pop_back(); });
  Step([&] {
    stage_->mode_ = HapticMode::BATTLE;
    stage_->boss_hp_ = 20;
  });
  EXPECT_EQ(asked_.size(), 2u);
  Step([&] { stage_->boss_hp_ = 12; });
  Step([] {});
  Step([&] { stage_->boss_hp_ = 0; });
  EXPECT_EQ(asked_, (std::vector<int>{15, 15, 40, 40}));
  // A new stage's hole phase starts its counts again.
  Step([&] {
    stage_->mode_ = HapticMode::HOLE;
    stage_->falled_.clear();
    stage_->boss_hp_ = 50;
  });
  EXPECT_EQ(asked_.size(), 4u);
  EXPECT_TRUE(problems_.empty()) << problems_.front();
}

TEST_F(HapticCuesTest, ThePauseMenusSwitchStopsThemAndIsKeptInThePreferences) {
  AddPause();
  pause_->OpenMenu();
  Step([] {});
  EXPECT_EQ(Label(), "Vibration On");
  pause_->ToggleVibration();
  EXPECT_EQ(Label(), "Vibration Off");
  EXPECT_FALSE(cues_->on());
  auto& preferences = runtime_.Service<engine::Preferences>().store();
  EXPECT_EQ(preferences.GetInt(HapticCues::kPreferenceKey, 1), 0);
  EXPECT_FALSE(runtime_.settings().HasKey(HapticCues::kPreferenceKey))
      << "kept apart from the game's stored settings, which a win wipes";
  pause_->Resume();
  CaptureAndBlow();
  EXPECT_TRUE(asked_.empty());

  // The next launch reads the choice back.
  auto kept = test_support::TraceEvents(trace_.str(), "vibration");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0]["on"], false);
  runtime_.scene().Destroy(&pause_->node());
  Step([] {});
  AddPause();
  EXPECT_FALSE(cues_->on());
  pause_->OpenMenu();
  EXPECT_EQ(Label(), "Vibration Off");
  pause_->ToggleVibration();
  pause_->Resume();
  CaptureAndBlow();
  EXPECT_EQ(asked_, (std::vector<int>{15, 40}));
  EXPECT_TRUE(problems_.empty()) << problems_.front();
}

TEST_F(HapticCuesTest, APlatformWithoutVibrationTakesTheRequestsQuietly) {
  runtime_.Service<engine::Haptics>().UseSink(nullptr);
  EXPECT_FALSE(runtime_.Service<engine::Haptics>().available());
  AddPause();
  CaptureAndBlow();
  EXPECT_TRUE(asked_.empty());
  EXPECT_TRUE(problems_.empty()) << problems_.front();
}

}  // namespace
