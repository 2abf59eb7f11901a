// The hole phase as the stage controller runs it: building a stage, the countdown that waits
// for the first real drag, the time-up, and the upgrades.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

#include "engine/core/trace.h"
#include "engine/scene/object_template.h"

#include "engine/scene/node.h"
#include "hole/get_collider.h"
#include "stage/generate_action.h"
#include "stage/player_controller.h"
#include "stage_fixture.h"

namespace stage_testing {
namespace {

using Mode = StageController::MODE;

class StageHolePhase : public StageFixture {};

TEST_F(StageHolePhase, BuildingAStageEntersHoleWithTheFullCountdown) {
  stage_->CreateStage(0);
  EXPECT_EQ(stage_->mode(), Mode::HOLE);
  EXPECT_EQ(arrivals_, std::vector<std::string>{"Hole"});
  EXPECT_EQ(CountdownText(), "0:15");
  EXPECT_FLOAT_EQ(stage_->time_, 15);
  EXPECT_FLOAT_EQ(stage_->weight_magnification_, 1);
  EXPECT_NE(Live(stage_->player_controller_), nullptr);
  EXPECT_NE(Live(stage_->get_collider_), nullptr);
  EXPECT_EQ(Live(Live(stage_->get_collider_)->stage_controller_), stage_);
  EXPECT_TRUE(problems_.empty()) << problems_.front();
}

// A new attempt while the captures are being thrown: the weights in the air go with the old
// attempt instead of landing in the new one's basket count and total.
TEST_F(StageHolePhase, ANewAttemptDuringTheThrowingLeavesNoWeightInTheAir) {
  stage_->CreateStage(0);
  stage_->falled_ = {"1", "3", "5", "5"};
  stage_->StartRoutine(stage_->GenerateWeight());
  stage_->is_generating_ = true;
  for (int i = 0; i < 120 && stage_->generated_.size() < 2; ++i)
    Step();
  ASSERT_EQ(stage_->generated_.size(), 2u);
  ASSERT_LT(stage_->basket_in_cnt, 2) << "one is still in the air";
  runtime_.EndRoutinesAndCallsUnder(stage_->node());  // as a new attempt's start does
  stage_->CreateStage(0);
  Step(200);
  EXPECT_EQ(stage_->mode(), Mode::HOLE);
  EXPECT_EQ(stage_->basket_in_cnt, 0);
  EXPECT_FLOAT_EQ(stage_->gross_weight_, 0);
  EXPECT_TRUE(runtime_.scene().FindAll<GenerateAction>(true).empty());
}

TEST_F(StageHolePhase, EverySizeStepPlaysItsEffectTheThirdOnesToo) {
  std::ostringstream trace;
  runtime_.SetTrace(std::make_unique<engine::Trace>(trace, runtime_.time()));
  runtime_.assets()
      .Load<engine::ObjectTemplate>("templates/sound/sound")
      ->Instantiate(runtime_.scene());
  stage_->CreateStage(0);
  Step(2);
  for (int step = 0; step < 6; ++step) {
    hole_->StartAddSize();
    Step(3);
  }
  std::size_t plays = 0;
  for (std::size_t at = trace.str().find("\"name\":\"size_up\""); at != std::string::npos;
       at = trace.str().find("\"name\":\"size_up\"", at + 1))
    ++plays;
  EXPECT_EQ(plays, 6u);
}

TEST_F(StageHolePhase, WithoutADragTheCountdownNeverRuns) {
  stage_->CreateStage(0);
  Step(60 * 50);  // a minute of physics steps
  EXPECT_EQ(stage_->mode(), Mode::HOLE);
  EXPECT_EQ(CountdownText(), "0:15");
  EXPECT_FLOAT_EQ(stage_->time_, 15);
}

TEST_F(StageHolePhase, AShortDragMovesTheHoleButStartsNothing) {
  stage_->CreateStage(0);
  Step(5);
  input().FeedPointerDown({540, 900});
  Step();
  input().FeedPointerMove({546, 906});  // 8.5 pixels
  Step(50);
  EXPECT_FALSE(hole_->isstart_);
  EXPECT_EQ(erased_, 0);
  EXPECT_FLOAT_EQ(stage_->time_, 15);
  EXPECT_GT(hole_node_->position().x, 1.0f);  // full speed all the same
  EXPECT_GT(hole_node_->position().z, 1.0f);
  // The hole camera follows the hole.
  EXPECT_NEAR(hole_rig_->position().x, hole_node_->position().x, 0.2f);
}

TEST_F(StageHolePhase, ARealDragStartsTheCountdownWhichEndsFifteenSecondsLater) {
  stage_->CreateStage(0);
  Step(5);
  input().FeedPointerDown({540, 900});
  Step();
  input().FeedPointerMove({540, 880});  // 20 pixels down: the attempt starts in this step
  Step();
  ASSERT_TRUE(hole_->isstart_);
  EXPECT_EQ(erased_, 1);
  EXPECT_FLOAT_EQ(stage_->time_, 15 - 0.02f);
  input().FeedPointerUp();
  int steps = 1;
  while (stage_->time_ > 0 && steps < 2000) {
    if (stage_->time_ < 1) {
      EXPECT_EQ(CountdownText(), "0:00");
    }
    Step();
    ++steps;
  }
  EXPECT_EQ(steps, 750);  // 15 s of 20 ms steps
  EXPECT_EQ(stage_->mode(), Mode::HOLE);
  engine::Node* timeup = ui_hole_->Find("TimeUp");
  EXPECT_FALSE(timeup->active_self());
  Step();
  EXPECT_EQ(stage_->mode(), Mode::NONE);
  EXPECT_TRUE(timeup->active_self());
  EXPECT_EQ(CountdownText(), "0:00");
}

// The countdown's end stops every way of steering: the stage no longer steps the hole after
// time-up, so the hole must stand where it stood with the key or the finger still down.
TEST_F(StageHolePhase, AKeyOrADragHeldAcrossTimeUpLeavesTheHoleWhereItStood) {
  struct Case {
    const char* steering;
    std::function<void()> press;
  };
  const Case cases[] = {
      {"a key", [&] { input().FeedKey("W", true); }},
      {"a drag",
       [&] {
         input().FeedPointerDown({540, 900});
         Step();
         input().FeedPointerMove({540, 700});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steering);
    stage_->CreateStage(0);
    Step(5);
    c.press();
    Step();
    ASSERT_TRUE(hole_->isstart_);
    stage_->time_ = 0.5f;  // a short countdown from here
    const engine::Vec3 start = hole_node_->position();
    for (int i = 0; i < 100 && stage_->mode() == Mode::HOLE; ++i)
      Step();
    ASSERT_EQ(stage_->mode(), Mode::NONE);
    const engine::Vec3 stood = hole_node_->position();
    EXPECT_GT(engine::Vec3::Distance(stood, start), 1.0f) << "it was steered up to time-up";
    Step(50);
    EXPECT_NEAR(engine::Vec3::Distance(hole_node_->position(), stood), 0, 1e-5)
        << "slid on to " << hole_node_->position().x << ", " << hole_node_->position().z;
    input().FeedKey("W", false);
    input().FeedPointerUp();
    Step();
  }
}

}  // namespace
}  // namespace stage_testing
