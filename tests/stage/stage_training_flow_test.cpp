// From time-up to the end of the battle on the stage controller's own content, driven only
// through the pointer: throwing while it is held, the lifts, the walk and the battle timer.
#include <gtest/gtest.h>

#include <functional>

#include "engine/animation/animator.h"
#include "engine/physics/box_collider.h"
#include "hole/get_collider.h"
#include "stage/player_controller.h"
#include "stage_fixture.h"

namespace stage_testing {
namespace {

using MODE = StageController::MODE;

class TrainingFlow : public StageFixture {
 protected:
  // Steps until `done` holds or `limit` steps have run; returns whether it held.
  template <class F>
  bool StepUntil(F done, int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
};

TEST_F(TrainingFlow, ThrowsWhileHeldThenLiftsWalksAndLosesOnTheBattleTimer) {
  // More hit points than untapped blows of 21.34 can take within the battle timer.
  const float battle = stage_->time_battle_by_stage_.empty() ? stage_->time_battle_max_
                                                             : stage_->time_battle_by_stage_[0];
  stage_->boss_hp_max_[0] = 40 * battle;
  stage_->CreateStage(0);
  Step();
  PlayerController* player = Live(stage_->player_controller_);
  ASSERT_NE(player, nullptr);
  stage_->weight_magnification_ = 1.1f;
  stage_->falled_ = {"1", "1", "3"};
  stage_->mode_ = MODE::NONE;  // the countdown has run out
  stage_->StartRoutine(stage_->StartTraining());

  ASSERT_TRUE(StepUntil([&] { return stage_->mode() == MODE::GENERATE; }));
  EXPECT_TRUE(stage_->generated_.empty()) << "nothing is thrown before the finger is down";
  input().FeedPointerDown({540, 960});
  ASSERT_TRUE(StepUntil([&] { return !stage_->generated_.empty(); }, 10));
  input().FeedPointerUp();
  Step(30);
  EXPECT_EQ(stage_->generated_.size(), 1u) << "letting go pauses the throwing";
  EXPECT_EQ(stage_->mode(), MODE::GENERATE);
  input().FeedPointerDown({540, 960});
  ASSERT_TRUE(StepUntil([&] { return stage_->mode() == MODE::CAMERAZOOM; }, 200));
  EXPECT_EQ(stage_->generated_.size(), 3u);
  EXPECT_NEAR(stage_->gross_weight_, 21.34f, 1e-4);
  EXPECT_EQ(stage_->basket_in_cnt, 3);
  EXPECT_EQ(ui_battle_->Find("Pound/Size/TMP_Pound")->Get<engine::UiText>()->text(), "21.3");
  input().FeedPointerUp();

  ASSERT_TRUE(StepUntil([&] { return stage_->mode() == MODE::MOVE; }, 600));
  EXPECT_EQ(player->lift_cnt_, 3);
  EXPECT_EQ(player->player_material_->color(), PlayerController::kLiftColors[2]);
  EXPECT_NEAR(
      player->node().Find("Game_engine/Root/pelvis/spine_01/spine_02/spine_03")->local_scale().x,
      1.9f, 1e-5);
  EXPECT_TRUE(stage_->generated_.empty());
  EXPECT_EQ(Live(stage_->bosses)->Find("Basket"), nullptr)
      << "the third lift takes the basket away";

  ASSERT_TRUE(StepUntil([&] { return stage_->mode() == MODE::BATTLE; }, 200));
  EXPECT_EQ(player->node().position(), Live(stage_->boss_)->Find("BattlePoint")->position());
  // No taps: the blows come too slowly for the boss's hit points and the timer runs out.
  ASSERT_TRUE(StepUntil([&] { return stage_->mode() == MODE::NONE; },
                        static_cast<int>(battle / 0.02f) + 100));
  EXPECT_FALSE(stage_->boss_die_);
  EXPECT_LT(stage_->boss_hp_, stage_->boss_hp_max_[0]) << "the blows did land";
  Step(30);
  EXPECT_TRUE(ui_battle_->Find("Lose")->active_self());
  EXPECT_EQ(player->node().Get<engine::Animator>()->CurrentStateName(), "Die");
  for (const std::string& p : problems_)
    ADD_FAILURE() << p;
}

// An object that drops into the hole after time-up is still a capture: it is thrown with the
// others, and the throwing ends once every weight has landed, whenever the capture came and
// however many weights land between two physics steps (one slow frame lands the last two).
TEST_F(TrainingFlow, ACaptureAfterTimeUpIsThrownTooAndTheLiftStillComes) {
  auto frame = [&](float seconds = 1.0f / 60) { runtime_.RunFrame(seconds); };
  auto frames_until = [&](const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit && !done(); ++i)
      frame();
    return done();
  };
  struct Case {
    const char* when;
    std::function<bool()> reached;
    int frames_after;  // then this many frames more
  };
  const Case cases[] = {
      {"while the camera backs off", [&] { return stage_->mode() == MODE::CAMERABACK; }, 0},
      {"while throwing", [&] { return stage_->generated_.size() == 2; }, 0},
      {"after the last throw, with the weights in the air",
       [&] { return stage_->generated_.size() == 3; }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    runtime_.EndRoutinesAndCallsUnder(stage_->node());
    input().FeedPointerUp();
    stage_->CreateStage(0);
    frame();
    stage_->falled_ = {"1", "1", "3"};
    stage_->mode_ = MODE::NONE;  // the countdown has run out
    stage_->StartRoutine(stage_->StartTraining());
    input().FeedPointerDown({540, 960});  // held throughout: one throw a frame
    ASSERT_TRUE(frames_until(c.reached, 600));
    for (int i = 0; i < c.frames_after; ++i)
      frame();
    ASSERT_EQ(stage_->basket_in_cnt, 0) << "the capture comes before the first landing";

    engine::Node* late = runtime_.scene().CreateNode("LateObject");
    late->set_tag("2");
    Live(stage_->get_collider_)->HandleTriggerEntry(*late->AddComponent<engine::BoxCollider>());
    ASSERT_EQ(stage_->falled_.back(), "2") << "a capture as any other";

    engine::Image* gauge = Live(stage_->img_gauge_)->Get<engine::Image>();
    auto gauge_in_range = [&] {
      EXPECT_GE(gauge->fill_amount(), 0);
      EXPECT_LE(gauge->fill_amount(), 1);
    };
    ASSERT_TRUE(frames_until(
        [&] {
          gauge_in_range();
          return stage_->basket_in_cnt == 2;
        },
        600))
        << "thrown: " << stage_->generated_.size();
    ASSERT_EQ(stage_->generated_.size(), 4u) << "the late capture is thrown";
    frame(0.1f);  // a slow frame: the last two land between two physics steps
    ASSERT_TRUE(frames_until(
        [&] {
          gauge_in_range();
          return stage_->mode() == MODE::CAMERAZOOM;
        },
        600))
        << "the throwing never ended: " << stage_->basket_in_cnt << " weights landed";
    EXPECT_EQ(stage_->basket_in_cnt, 4);
    EXPECT_TRUE(stage_->falled_.empty());
    EXPECT_NEAR(stage_->gross_weight_, 2.5f + 2.5f + 14.4f + 7, 1e-4);
    EXPECT_FLOAT_EQ(gauge->fill_amount(), 0);
  }
  for (const std::string& p : problems_)
    ADD_FAILURE() << p;
}

}  // namespace
}  // namespace stage_testing
