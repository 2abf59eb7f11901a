// Taps and releases reach the stage controller's physics step whichever frame they fall on:
// at 60 frames against 50 steps a second one frame in six has no step.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "stage/player_controller.h"
#include "stage_fixture.h"

namespace stage_testing {
namespace {

using MODE = StageController::MODE;

class PointerEdges : public StageFixture {
 protected:
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      runtime_.RunFrame(1.0f / 60);
  }
};

TEST_F(PointerEdges, SixOneFrameTapsInTheBattleGiveSixSpeedSteps) {
  stage_->CreateStage(0);
  Step();
  PlayerController* player = Live(stage_->player_controller_);
  ASSERT_NE(player, nullptr);
  auto* animator = player->node().Get<engine::Animator>();
  animator->set_speed(1);
  stage_->time_battle_ = 100;
  stage_->mode_ = MODE::BATTLE;
  // Seven frames apart, the six taps fall on six different frames of the step pattern.
  for (int tap = 0; tap < 6; ++tap) {
    input().FeedPointerDown({540, 960});
    input().FeedPointerUp();
    Frames(7);
  }
  // The first tap lifts the speed to its floor of 2; each later one adds a step.
  EXPECT_FLOAT_EQ(animator->speed(), 2 + 5 * PlayerController::kTapSpeedStep);
}

class ReleaseInEveryPhase : public PointerEdges, public testing::WithParamInterface<int> {};

TEST_P(ReleaseInEveryPhase, StopsTheThrowing) {
  stage_->CreateStage(0);
  Step();
  stage_->falled_.assign(20, "1");
  stage_->mode_ = MODE::GENERATE;
  stage_->StartRoutine(stage_->GenerateWeight());
  Frames(GetParam());  // shifts the release through the six phases
  input().FeedPointerDown({540, 960});
  Frames(6);
  input().FeedPointerUp();
  Frames(2);
  const std::size_t thrown = stage_->generated_.size();
  EXPECT_GT(thrown, 0u);
  Frames(60);
  EXPECT_FALSE(stage_->is_generating_);
  EXPECT_EQ(stage_->generated_.size(), thrown) << "nothing more after the release";
}

INSTANTIATE_TEST_SUITE_P(Phases, ReleaseInEveryPhase, testing::Range(0, 6));

}  // namespace
}  // namespace stage_testing
