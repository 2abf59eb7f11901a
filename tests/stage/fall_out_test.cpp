// Objects that leave the stage on the real stage content: one pushed off the ground is removed
// once it is below the kill height; one that drops through the hole is captured and weighed,
// and left to its capture's own removal even after it has fallen below the kill height.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/rigid_body.h"
#include "engine/scene/node.h"
#include "hole/fall_out_remover.h"
#include "stage_fixture.h"

namespace stage_testing {
namespace {

class FallOut : public StageFixture {
 protected:
  void Build() {
    stage_->CreateStage(0);
    Step(30);
    remover_ = Live(stage_->stage)->Get<FallOutRemover>();
    ASSERT_NE(remover_, nullptr) << "the stage node carries the remover";
    objects_ = Live(stage_->stage)->Find("FallObjects0");
    ASSERT_NE(objects_, nullptr);
  }
  engine::Node* ObjectOfKind(const std::string& tag) const {
    for (std::size_t i = 0; i < objects_->child_count(); ++i)
      if (objects_->child(i)->tag() == tag) return objects_->child(i);
    return nullptr;
  }
  void Drop(engine::Node* object, engine::Vec3 at) {
    object->SetPosition(at);
    object->Get<engine::RigidBody>()->SetVelocity({});
  }

  FallOutRemover* remover_ = nullptr;
  engine::Node* objects_ = nullptr;
};

TEST_F(FallOut, AnObjectPushedOffTheGroundIsRemovedOnceBelowTheKillHeight) {
  Build();
  const float kill = remover_->kill_height_;
  EXPECT_LT(kill, -3) << "well below the ground and the capture trigger";
  engine::Node* object = ObjectOfKind("2");
  ASSERT_NE(object, nullptr);
  engine::NodeRef ref = object;
  const std::size_t captured = stage_->falled_.size();
  // Beyond the ground's far corner, over nothing.
  Drop(object, {30, 1, 40});
  float last_y = object->position().y;
  int steps = 0;
  while (Live(ref) && steps < 600) {
    last_y = Live(ref)->position().y;
    Step();
    ++steps;
  }
  EXPECT_EQ(Live(ref), nullptr) << "still falling after " << steps << " steps, at " << last_y;
  EXPECT_LT(last_y, kill) << "removed only under the kill height";
  EXPECT_GT(last_y, kill - 1) << "and in the step it got there";
  EXPECT_EQ(stage_->falled_.size(), captured) << "a fall off the stage is no capture";
  EXPECT_TRUE(problems_.empty()) << problems_.front();
}

TEST_F(FallOut, AnObjectThroughTheHoleIsCapturedAndLeftToItsCapture) {
  Build();
  engine::Node* object = ObjectOfKind("3");
  ASSERT_NE(object, nullptr);
  engine::NodeRef ref = object;
  const std::size_t captured = stage_->falled_.size();
  engine::Vec3 hole = hole_node_->position();
  Drop(object, {hole.x, 0.4f, hole.z});

  int steps = 0;
  while (stage_->falled_.size() == captured && steps < 200) {
    Step();
    ++steps;
  }
  ASSERT_EQ(stage_->falled_.size(), captured + 1) << "not captured in " << steps << " steps";
  EXPECT_EQ(stage_->falled_.back(), "3");
  // It falls on below the kill height during the capture's 3 seconds, and stays until then.
  bool went_below = false;
  for (int i = 0; i < 140; ++i) {  // 2.8 s
    Step();
    ASSERT_NE(Live(ref), nullptr) << "removed " << i << " steps after its capture";
    went_below = went_below || Live(ref)->position().y < remover_->kill_height_;
  }
  EXPECT_TRUE(went_below);
  Step(15);
  EXPECT_EQ(Live(ref), nullptr) << "the capture removes it after 3 seconds";
}

// The remover keeps up with the tree: an object taken out of the stage is no longer its to
// remove, one that comes back (or an inactive one that wakes) below the kill height is.
TEST_F(FallOut, TheRemoverFollowsObjectsThatLeaveJoinOrSleepInTheStage) {
  Build();
  const float kill = remover_->kill_height_;
  engine::Node* object = ObjectOfKind("2");
  ASSERT_NE(object, nullptr);
  engine::NodeRef ref = object;
  engine::Node* home = object->parent();

  object->SetParent(nullptr, true);
  Drop(object, {30, kill - 5, 40});
  Step(3);
  ASSERT_NE(Live(ref), nullptr) << "removed though it was no longer below the stage";

  object->SetParent(home, true);
  Drop(object, {30, kill - 5, 40});
  Step(3);
  EXPECT_EQ(Live(ref), nullptr) << "back below the stage under the kill height, yet kept";

  engine::Node* other = ObjectOfKind("3");
  ASSERT_NE(other, nullptr);
  engine::NodeRef other_ref = other;
  objects_->SetActive(false);
  Drop(other, {30, kill - 5, 40});
  Step(3);
  ASSERT_NE(Live(other_ref), nullptr) << "removed while its group was inactive";
  objects_->SetActive(true);
  Drop(other, {30, kill - 5, 40});
  Step(3);
  EXPECT_EQ(Live(other_ref), nullptr) << "active again under the kill height, yet kept";
}

TEST_F(FallOut, AKillHeightAboveTheCaptureTriggerIsNamed) {
  auto* remover = stage_->node().Find("Size/Center/Rot/Stage")->Get<FallOutRemover>();
  ASSERT_NE(remover, nullptr);
  remover->kill_height_ = -1;
  Step();
  ASSERT_EQ(problems_.size(), 1u);
  EXPECT_NE(problems_[0].find("hole: the kill height"), std::string::npos) << problems_[0];
  EXPECT_NE(problems_[0].find("set kill_height_ lower"), std::string::npos) << problems_[0];
}

}  // namespace
}  // namespace stage_testing
