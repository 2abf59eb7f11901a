// Capture on the real stage content: objects the hole passes under drop through the holed
// ground into the capture trigger; the others stay where they stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/physics/rigid_body.h"
#include "engine/scene/node.h"
#include "stage_fixture.h"

namespace stage_testing {
namespace {

class StageCapture : public StageFixture {
 protected:
  // The stage's objects by name, with where they stood after settling.
  void BuildAndSettle(int stagenum) {
    stage_->CreateStage(stagenum);
    Step(60);
    objects_ = Live(stage_->stage)->Find("FallObjects" + std::to_string(stagenum));
    ASSERT_NE(objects_, nullptr);
    for (std::size_t i = 0; i < objects_->child_count(); ++i)
      rest_[objects_->child(i)->name()] = objects_->child(i)->position();
  }
  engine::Node* Nearest(const std::string& tag) const {
    engine::Node* best = nullptr;
    float best_d = 1e9f;
    for (std::size_t i = 0; i < objects_->child_count(); ++i) {
      engine::Node* o = objects_->child(i);
      engine::Vec3 p = o->position();
      float d = std::hypot(p.x, p.z);
      if (o->tag() == tag && d < best_d) best = o, best_d = d;
    }
    return best;
  }
  // Pointer held and pushed toward a world x, z offset (screen x to world x, y to z).
  void DragToward(engine::Vec3 world, int steps) {
    input().FeedPointerDown({540, 900});
    StepAndWatch();
    for (int i = 0; i < steps; ++i) {
      engine::Vec3 d = world - hole_node_->position();
      float len = std::hypot(d.x, d.z);
      if (len < 0.05f) break;
      input().FeedPointerMove({540 + 100 * d.x / len, 900 + 100 * d.z / len});
      StepAndWatch();
    }
    input().FeedPointerUp();
    StepAndWatch();
  }
  // One step; notes the popup text of every new capture (several may land in one step) and
  // the banners shown.
  void StepAndWatch() {
    std::size_t before = stage_->falled_.size();
    Step();
    engine::Node* popups = ui_hole_->Find("AddWeight");
    std::size_t fresh = std::min(stage_->falled_.size() - before, popups->child_count());
    for (std::size_t i = popups->child_count() - fresh; i < popups->child_count(); ++i)
      popups_.push_back(
          popups->child(i)->Find("Size/TMP_AddWeight")->Get<engine::UiText>()->text());
    banners_ = std::max(banners_, ui_hole_->Find("SizeUp")->child_count());
  }

  engine::Node* objects_ = nullptr;
  std::map<std::string, engine::Vec3> rest_;
  std::vector<std::string> popups_;
  std::size_t banners_ = 0;
};

TEST_F(StageCapture, ObjectsRestOnTheGroundUntilTheHoleComes) {
  BuildAndSettle(0);
  Step(100);
  for (std::size_t i = 0; i < objects_->child_count(); ++i) {
    engine::Node* o = objects_->child(i);
    EXPECT_NEAR(o->position().y, o->local_scale().y / 2, 0.05f) << o->name();
  }
  EXPECT_TRUE(stage_->falled_.empty());
  EXPECT_TRUE(problems_.empty()) << problems_.front();
}

// On the eighth stage, whose piles lie far out from the start (the first stage's heap lies all
// round it).
TEST_F(StageCapture, TheHoleSwallowsWhatItPassesUnderAndNothingElse) {
  BuildAndSettle(7);
  engine::Node* target = Nearest("1");
  ASSERT_NE(target, nullptr);
  std::string name = target->name();
  DragToward(target->position(), 400);
  for (int i = 0; i < 60; ++i)
    StepAndWatch();
  ASSERT_FALSE(stage_->falled_.empty());
  EXPECT_NE(std::find(stage_->falled_.begin(), stage_->falled_.end(), "1"), stage_->falled_.end());
  // Each capture shows its weight.
  EXPECT_NE(std::find(popups_.begin(), popups_.end(), "+2.5"), popups_.end());
  // The captured object fell below the ground.
  engine::Node* fallen = objects_->Find(name);
  if (fallen) {
    EXPECT_LT(fallen->position().y, -1.0f);
  }
  // Objects far from the hole's path stay where they stood.
  engine::Vec3 hole = hole_node_->position();
  int far_checked = 0;
  for (std::size_t i = 0; i < objects_->child_count(); ++i) {
    engine::Node* o = objects_->child(i);
    engine::Vec3 start = rest_[o->name()];
    if (std::hypot(start.x - hole.x, start.z - hole.z) < 5 || std::hypot(start.x, start.z) < 5)
      continue;
    ++far_checked;
    EXPECT_NEAR(o->position().y, start.y, 0.05f) << o->name();
  }
  EXPECT_GT(far_checked, 5);
}

}  // namespace
}  // namespace stage_testing

namespace stage_testing {
namespace {

TEST_F(StageCapture, SweepingTheStageGrowsTheHoleEveryThirdCaptureAndBacksTheCameraOff) {
  settings().SetFloat("Time", 120);  // time enough for the whole sweep
  BuildAndSettle(1);                 // rows over the stage, not the first stage's heap at the start
  engine::Node* zoom = hole_rig_->Find("Center/Rot/Zoom");
  // A sweep over the stage in rows.
  for (float z : {-9.0f, -5.0f, -1.0f, 3.0f, 7.0f, 10.0f})
    for (float x : {-6.0f, 6.0f})
      DragToward({(static_cast<int>(z) % 2 == 0) ? x : -x, 0, z}, 200);
  for (int i = 0; i < 100; ++i)
    StepAndWatch();
  std::size_t captured = stage_->falled_.size();
  RecordProperty("captured", static_cast<int>(captured));
  ASSERT_GE(captured, 9u) << "a sweep over the whole stage should catch most of it";
  int steps = static_cast<int>(captured) / 3;
  EXPECT_EQ(hole_->size_steps_, steps);
  // Each step grows the hole by 0.35 from where it stands; one that starts while another still
  // grows replaces its end, so captures close together grow it by less.
  EXPECT_LE(hole_->current_scale_, 2 + 0.35f * steps + 1e-3f);
  EXPECT_GE(hole_->current_scale_, 2 + 0.35f);
  EXPECT_FLOAT_EQ(hole_node_->local_scale().x, hole_->current_scale_);
  EXPECT_FALSE(hole_->is_addscale_) << "the last step has ended";
  EXPECT_GE(banners_, 1u);
  // Every third size step backs the camera off by 2.5.
  EXPECT_NEAR(zoom->local_position().z, -2.5f * static_cast<float>(steps / 3), 1e-3f);
  EXPECT_EQ(popups_.size(), captured);
  EXPECT_TRUE(problems_.empty()) << problems_.front();
}

}  // namespace
}  // namespace stage_testing
