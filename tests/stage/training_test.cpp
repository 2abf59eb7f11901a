/*
 * Checks how captures become weights thrown into the basket, and the camera, lift and basket
 * movements around that. The throwing tests put tags in falled_, start GenerateWeight and step
 * frames while is_generating_ stands in for the held pointer; each landing then adds to
 * basket_in_cnt and gross_weight_. Those totals and generated_ carry over from one throwing to the
 * next, so a test that throws twice must clear them itself.
 */
#include <gtest/gtest.h>

#include "battle_fixture.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"

namespace stage_test {
namespace {

class Training : public BattleFixture {
 protected:
  Training() { BuildBossArea(); }

  // falled_ has to be filled before GenerateWeight starts, because falled_max_ is expected to hold
  // the number of captures as soon as the routine has been started.
  void StartThrowing(std::vector<std::string> captures) {
    // This hand-built stage never reaches the lift, so the last throwing still waits for late
    // captures: a new one takes its place.
    stage_->StopAllRoutines();
    stage_->falled_ = std::move(captures);
    stage_->StartRoutine(stage_->GenerateWeight());
  }
  // Measured against falled_max_ rather than generated_, so it stays false while captures still
  // wait: with three captures, one thrown and landed gives 1 against 3.
  bool AllLanded() const { return stage_->basket_in_cnt == static_cast<int>(stage_->falled_max_); }
  // The share of captures not yet thrown: 1 before the first of three, 2/3 after it, 0 after the
  // last.
  float Gauge() const { return Live(stage_->img_gauge_)->Get<engine::Image>()->fill_amount(); }
};

TEST_F(Training, ThrowsTheCapturesInOrderWhileThePointerIsHeldAndAddsThemUp) {
  stage_->weight_magnification_ = 1.1f;
  StartThrowing({"1", "1", "3"});
  EXPECT_EQ(stage_->falled_max_, 3);

  Frames(30);  // the pointer is not held: nothing is thrown
  EXPECT_TRUE(stage_->generated_.empty());
  EXPECT_FLOAT_EQ(Gauge(), 1);

  stage_->is_generating_ = true;
  // Stops at the first throw, so that the release below comes before the second; the bound turns a
  // stalled throwing into a failed assertion instead of an endless loop.
  for (int i = 0; i < 60 && stage_->generated_.size() < 1; ++i)
    Frames(1);
  ASSERT_EQ(stage_->generated_.size(), 1u);
  EXPECT_NEAR(Gauge(), 2.0f / 3, 1e-6);
  stage_->is_generating_ = false;  // released halfway: the throwing pauses
  Frames(30);
  EXPECT_EQ(stage_->generated_.size(), 1u);
  EXPECT_EQ(stage_->falled_, (std::vector<std::string>{"1", "3"}));

  stage_->is_generating_ = true;  // held again: resumes with the next capture
  for (int i = 0; i < 300 && !AllLanded(); ++i)
    Frames(1);
  ASSERT_TRUE(AllLanded());
  ASSERT_EQ(stage_->generated_.size(), 3u);
  EXPECT_FLOAT_EQ(Gauge(), 0);
  std::vector<std::string> kinds;
  for (const engine::NodeRef& w : stage_->generated_)
    kinds.push_back(Live(w)->tag());
  EXPECT_EQ(kinds, (std::vector<std::string>{"1", "1", "3"}));
  // (2.5 + 2.5 + 14.4) * 1.1 = 21.34: the magnification applies to every weight.
  EXPECT_NEAR(stage_->gross_weight_, 21.34f, 1e-4);
  EXPECT_EQ(stage_->basket_in_cnt, 3);

  for (const engine::NodeRef& ref : stage_->generated_) {
    engine::Node* w = Live(ref);
    EXPECT_EQ(w->parent(), Live(stage_->basket_)) << "a landed weight rests in the basket";
    EXPECT_EQ(w->layer(), 0);
    EXPECT_FALSE(w->Get<GenerateAction>()->enabled()) << "the spin stops on landing";
    EXPECT_TRUE(w->Get<engine::RigidBody>()->use_gravity());
    EXPECT_FALSE(w->Get<engine::BoxCollider>()->is_trigger());
  }
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// The second case also shows that the previous kind is not remembered between throwings: kind 8
// was thrown just before, yet "x" gives kind 0.
TEST_F(Training, MapsTagsToKindsAndWeights) {
  struct Case {
    std::vector<std::string> captures;
    std::vector<std::string> thrown;  // the kinds, by the tags of their templates
    float total;
  };
  // Kind 8 weighs nothing but still lands; an unknown tag repeats the previous kind (0 first).
  const Case cases[] = {
      {{"8"}, {"8"}, 0},
      {{"x"}, {"0"}, 1},
      {{"3", "zz", "7"}, {"3", "3", "7"}, 14.4f + 14.4f + 182.6f},
      {{"0", "2", "4", "5", "6"}, {"0", "2", "4", "5", "6"}, 1 + 7 + 32.3f + 67.1f + 106.9f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.captures.front());
    for (const engine::NodeRef& w : stage_->generated_)
      runtime_->scene().Destroy(Live(w));
    stage_->generated_.clear();
    stage_->gross_weight_ = 0;
    // Without this reset the second case would count as landed at once, since the first leaves one
    // landing and both have a single capture.
    stage_->basket_in_cnt = 0;
    stage_->is_generating_ = true;
    StartThrowing(c.captures);
    for (int i = 0; i < 400 && !AllLanded(); ++i)
      Frames(1);
    ASSERT_TRUE(AllLanded());
    std::vector<std::string> kinds;
    for (const engine::NodeRef& w : stage_->generated_)
      kinds.push_back(Live(w)->tag());
    EXPECT_EQ(kinds, c.thrown);
    EXPECT_NEAR(stage_->gross_weight_, c.total, 1e-3);
  }
}

TEST_F(Training, AWeightFliesAParabolaAndLandsExactlyOnItsPoint) {
  auto& tmpl = stage_->generate_obj_[2];
  const engine::Vec3 start{-5, 0, 3};
  // Made straight from the template and not by GenerateWeight, so the test itself sets the flight
  // values, the stage and the basket before SetParameter.
  engine::Node* weight = tmpl->Instantiate(runtime_->scene(), start, engine::Quat{}, nullptr);
  auto* action = weight->Get<GenerateAction>();
  action->flightTime = 1;
  action->speedRate = 2;
  action->stage_controller_ = stage_;
  action->basket_ = Live(stage_->basket_);
  Frames(1);  // the basket has taken its place above the hand
  action->SetParameter(2);
  ASSERT_NE(Live(action->endPos), nullptr);
  EXPECT_EQ(Live(action->endPos)->parent()->name(), "ThrowTarget");
  const engine::Vec3 target = Live(action->endPos)->position();
  EXPECT_EQ(weight->position(), start) << "the first position set is the start itself";

  const float g = GenerateAction::gravity, T = 1;
  // The upward speed that solves target.y = start.y + vn * T + g * T * T / 2, so that the arc
  // meets the landing point at T.
  const float vn = ((target.y - start.y) - 0.5f * g * T * T) / T;
  float t = 0;
  int frames = 0;
  while (action->enabled()) {
    Frames(1);
    ++frames;
    // speedRate 2 runs the flight twice as fast as the frames, so a flightTime of 1 takes 30
    // frames of a sixtieth of a second.
    t += kFrame * 2;
    if (t < T) {
      float u = t / T;
      EXPECT_NEAR(weight->position().x, start.x + u * (target.x - start.x), 1e-3);
      EXPECT_NEAR(weight->position().y, start.y + vn * t + 0.5f * g * t * t, 1e-2);
    }
    ASSERT_LT(frames, 100);
  }
  EXPECT_EQ(frames, 30) << "lands at the first frame at which t reaches 1: half a second";
  EXPECT_EQ(weight->position(), target);
  EXPECT_NEAR(stage_->gross_weight_, 7, 1e-6);
  EXPECT_EQ(stage_->basket_in_cnt, 1);
}

TEST_F(Training, StartTrainingSwitchesCamerasAndUiThenEasesBack) {
  std::vector<std::string> arrivals;
  stage_->SetCallBackArrivalUI([&](const std::string& part) { arrivals.push_back(part); });
  stage_->falled_ = {"1"};
  stage_->StartRoutine(stage_->StartTraining());
  auto camera = [](engine::Node* rig) {
    return rig->Find("Center/Rot/Zoom/MainCamera")->Get<engine::Camera>()->enabled();
  };
  // The checks at 2.45 and 2.55 seconds enclose the switch; the one at 2.65 finds the camera
  // backing off only after the throwing has begun.
  Seconds(2.45f);
  EXPECT_TRUE(timeup_->active_self());
  EXPECT_TRUE(arrivals.empty());
  Seconds(0.1f);
  EXPECT_FALSE(timeup_->active_self());
  EXPECT_FALSE(camera(Live(stage_->camera_hole_)));
  EXPECT_TRUE(camera(Live(stage_->camera_battle)));
  EXPECT_EQ(Live(stage_->camera_battle)->position(),
            Live(stage_->bosses)->Find("Holes_Battle/HoleParent")->position());
  EXPECT_EQ(arrivals, (std::vector<std::string>{"Battle"}));
  EXPECT_EQ(stage_->falled_max_, 1) << "the throwing has begun";
  EXPECT_EQ(stage_->mode(), StageController::MODE::NONE);
  Seconds(0.1f);
  EXPECT_EQ(stage_->mode(), StageController::MODE::CAMERABACK);
}

TEST_F(Training, LiftUpWaitsASecondHidesTheTotalAndStartsTheLift) {
  // Shown by hand because no throwing came before; otherwise finding it hidden later would prove
  // nothing.
  Live(stage_->pound_ui_)->SetActive(true);
  stage_->StartRoutine(stage_->LiftUp());
  Seconds(0.95f);
  EXPECT_TRUE(Live(stage_->pound_ui_)->active_self());
  Seconds(0.1f);
  EXPECT_FALSE(Live(stage_->pound_ui_)->active_self());
  Frames(1);
  EXPECT_EQ(CharacterAnimator().CurrentStateName(), "Lift");
}

TEST_F(Training, TheBasketFollowsTheHandsHeight) {
  Frames(1);
  auto* basket = Live(stage_->basket_)->Get<BasketController>();
  engine::Node* hand = Live(basket->hand_);
  const float z = hand->position().z;
  const float above = basket->height_above_hand_;
  EXPECT_LT(above, 1.0f) << "the basket rests on the hands";
  player_->LiftUp();
  float lowest = 1e9f, highest = -1e9f;
  for (int i = 0; i < 60; ++i) {
    // The basket moves in the per-frame step, before this frame's animation moves the hand.
    const float hand_y = hand->position().y;
    Frames(1);
    engine::Vec3 b = Live(stage_->basket_)->position();
    EXPECT_FLOAT_EQ(b.x, 0);
    EXPECT_FLOAT_EQ(b.z, z);
    EXPECT_NEAR(b.y, hand_y + above, 1e-4);
    lowest = std::min(lowest, b.y);
    highest = std::max(highest, b.y);
  }
  // A hand that never moved would pass the loop above as well, so this makes sure there was a
  // movement to follow.
  EXPECT_GT(highest - lowest, 0.5f) << "the lift raises the basket";
}

}  // namespace
}  // namespace stage_test
