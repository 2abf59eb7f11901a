// The three upgrades, the hole's stored keys across a retry, and a stage with no captures.
#include <gtest/gtest.h>

#include "engine/scene/node.h"
#include "stage_fixture.h"

namespace stage_testing {
namespace {

using Mode = StageController::MODE;

class StageUpgrades : public StageFixture {
 protected:
  void StartDragging() {
    input().FeedPointerDown({540, 900});
    Step();
    input().FeedPointerMove({540, 930});
    Step();
    input().FeedPointerUp();
    Step();
  }
};

TEST_F(StageUpgrades, TwoTimerUpgradesGiveSeventeenSecondsNowAndOnTheRetry) {
  stage_->CreateStage(0);
  Step(3);
  stage_->TimeUpGrade();
  stage_->TimeUpGrade();
  EXPECT_EQ(CountdownText(), "0:17");
  EXPECT_FLOAT_EQ(settings().GetFloat("Time"), 17);
  Step(100);
  EXPECT_EQ(CountdownText(), "0:17");  // still waiting for the first drag
  StartDragging();
  EXPECT_EQ(CountdownText(), "0:16");
  // The retry builds the stage from the stored limit.
  stage_->CreateStage(0);
  EXPECT_FLOAT_EQ(stage_->time_max_, 17);
  EXPECT_EQ(CountdownText(), "0:17");
}

TEST_F(StageUpgrades, TheWeightUpgradeRaisesEveryLaterCaptureByATenth) {
  stage_->CreateStage(0);
  stage_->WeightUpGrade();
  EXPECT_FLOAT_EQ(stage_->weight_magnification_, 1.1f);
  EXPECT_FLOAT_EQ(settings().GetFloat("WeightMag"), 1.1f);
  stage_->CreateStage(0);  // a retry reads it back
  EXPECT_FLOAT_EQ(stage_->weight_magnification_, 1.1f);

  // An object of kind "1" (2.5) under the hole now weighs 2.75.
  Step(30);
  engine::Node* objects = Live(stage_->stage)->Find("FallObjects0");
  engine::Node* target = nullptr;
  for (std::size_t i = 0; i < objects->child_count() && !target; ++i)
    if (objects->child(i)->tag() == "1") target = objects->child(i);
  ASSERT_NE(target, nullptr);
  engine::Vec3 p = target->position();
  // The first stage's heap lies close: its neighbours are cleared away so that it falls alone.
  for (std::size_t i = 0; i < objects->child_count(); ++i) {
    engine::Node* o = objects->child(i);
    if (o != target && (o->position() - p).Length() < 2.5f) runtime_.scene().Destroy(o);
  }
  Step();
  hole_node_->SetPosition({p.x, 0, p.z});
  std::string shown;
  for (int i = 0; i < 100 && stage_->falled_.empty(); ++i) {
    Step();
    engine::Node* popups = ui_hole_->Find("AddWeight");
    if (!stage_->falled_.empty() && popups->child_count() > 0)
      shown = popups->child(0)->Find("Size/TMP_AddWeight")->Get<engine::UiText>()->text();
  }
  EXPECT_EQ(stage_->falled_, std::vector<std::string>{"1"});
  EXPECT_EQ(shown, "+2.8");
}

TEST_F(StageUpgrades, TheHoleStartsTheRetryAsItStoodAtTheFirstDrag) {
  stage_->CreateStage(0);
  engine::Node* zoom = hole_rig_->Find("Center/Rot/Zoom");
  for (int i = 0; i < 3; ++i)
    stage_->SizeUpGrade();  // the third step backs the camera off
  Step(60);
  EXPECT_NEAR(hole_node_->local_scale().x, 2.35f, 1e-4f);  // each new step starts from where
                                                           // the last had got to
  EXPECT_FLOAT_EQ(zoom->local_position().z, -2.5f);
  EXPECT_FLOAT_EQ(hole_->move_speed_, 7);
  EXPECT_FALSE(settings().HasKey("HoleScale"));  // nothing stored before the start
  StartDragging();
  EXPECT_NEAR(settings().GetFloat("HoleScale"), 2.35f, 1e-4f);
  EXPECT_FLOAT_EQ(settings().GetFloat("CameraZoom"), -2.5f);
  EXPECT_FLOAT_EQ(settings().GetFloat("HoleSpeed"), 7);
  // Growth after the start is not written back.
  stage_->SizeUpGrade();
  Step(40);
  EXPECT_NEAR(settings().GetFloat("HoleScale"), 2.35f, 1e-4f);

  stage_->CreateStage(0);
  EXPECT_NEAR(hole_node_->local_scale().y, 2.35f, 1e-4f);  // all three axes on a new attempt
  EXPECT_FLOAT_EQ(zoom->local_position().z, -2.5f);
  EXPECT_FLOAT_EQ(hole_->move_speed_, 7);
  EXPECT_FALSE(hole_->isstart_);
  EXPECT_EQ(hole_node_->position(), (engine::Vec3{0, 0, 0}));
}

TEST_F(StageUpgrades, AStageWithNoCapturesGoesOnToABattleWithNothingLifted) {
  stage_->CreateStage(0);
  StartDragging();  // a drag away from everything, then the countdown runs out
  for (int i = 0; i < 800 && stage_->mode() == Mode::HOLE; ++i)
    Step();
  ASSERT_EQ(stage_->mode(), Mode::NONE);
  EXPECT_TRUE(stage_->falled_.empty());
  // Training, throwing nothing, the lift, the walk, then the battle.
  bool saw_generate = false, saw_battle = false;
  const int steps = static_cast<int>(50 * (20 + stage_->time_battle_stage_max_));
  for (int i = 0; i < steps && !(saw_battle && stage_->mode() == Mode::NONE); ++i) {
    Step();
    saw_generate |= stage_->mode() == Mode::GENERATE;
    saw_battle |= stage_->mode() == Mode::BATTLE;
  }
  EXPECT_TRUE(saw_generate);
  ASSERT_TRUE(saw_battle);
  EXPECT_EQ(stage_->mode(), Mode::NONE);
  EXPECT_FLOAT_EQ(stage_->gross_weight_, 0);
  EXPECT_FALSE(stage_->boss_die_);
  EXPECT_LE(stage_->time_battle_, 0);  // the battle timer decided
}

}  // namespace
}  // namespace stage_testing
