// The followers: a scale kept flat, a camera that follows a target moved in the same frame,
// and a billboard turned to the main camera.
#include <gtest/gtest.h>

#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/view/camera.h"
#include "hole/billboard.h"
#include "hole/hole_scale.h"
#include "hole/tracking_camera.h"

namespace {

// Moves its node in the per-frame handler, as a steered hole does.
class Walker : public engine::Component {
 public:
  engine::Vec3 step{1, 0, 2};
  void HandleFrame() { node().SetPosition(node().position() + step); }
};

class FollowersTest : public ::testing::Test {
 protected:
  FollowersTest() : runtime_(engine::ProjectSettings(), IRONSINK_SOURCE_ASSETS, nullptr) {}
  void Frame() { runtime_.RunFrame(1.0f / 60); }
  void ExpectNear(engine::Vec3 a, engine::Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
  }
  engine::Runtime runtime_;
};

TEST_F(FollowersTest, HoleScaleKeepsTheHeightAtOneUnderAScaledParent) {
  engine::Node* parent = runtime_.scene().CreateNode("Parent");
  parent->SetLocalScale({2, 3, 2});
  engine::Node* hole = runtime_.scene().CreateNode("Hole", parent);
  auto* scale = hole->AddComponent<HoleScale>();
  EXPECT_EQ(scale->scale, 1.0f);
  hole->SetLocalScale({5, 5, 5});
  Frame();
  EXPECT_EQ(hole->local_scale(), (engine::Vec3{1, 1, 1}));
  scale->scale = 2.5f;
  Frame();
  EXPECT_EQ(hole->local_scale(), (engine::Vec3{2.5f, 1, 2.5f}));
}

TEST_F(FollowersTest, TheCameraFollowsATargetMovedInTheSameFrameAndKeepsItsRotation) {
  engine::Node* target = runtime_.scene().CreateNode("Hole");
  target->SetPosition({3, 0, 4});
  // The walker is added last: a follower in the per-frame handlers would lag it by a frame.
  engine::Node* rig = runtime_.scene().CreateNode("Rig");
  engine::Node* cam = runtime_.scene().CreateNode("Camera", rig);
  rig->SetPosition({10, 10, 10});
  cam->SetEuler({40, 0, 0});
  auto* tracking = cam->AddComponent<TrackingCamera>();
  ExpectNear(tracking->offset, {0, 6.51f, -7.69f});
  target->AddComponent<Walker>();
  Frame();  // without a target: nothing moves
  ExpectNear(cam->position(), {10, 10, 10});
  tracking->target = target;
  Frame();
  ExpectNear(cam->position(), target->position() + engine::Vec3{0, 6.51f, -7.69f});
  ExpectNear(target->position(), {5, 0, 8});
  ExpectNear(cam->euler(), {40, 0, 0});
}

TEST_F(FollowersTest, BillboardTakesTheMainCameraTurnAndStaysWithoutOne) {
  engine::Node* parent = runtime_.scene().CreateNode("Popup");
  parent->SetEuler({0, 90, 0});
  engine::Node* label = runtime_.scene().CreateNode("Label", parent);
  label->AddComponent<Billboard>();
  Frame();
  ExpectNear(label->euler(), {0, 90, 0});  // no main camera: unturned

  engine::Node* other = runtime_.scene().CreateNode("Side");
  other->AddComponent<engine::Camera>();  // a camera, but not the main one
  other->SetEuler({0, 30, 0});
  Frame();
  ExpectNear(label->euler(), {0, 90, 0});

  engine::Node* cam = runtime_.scene().CreateNode("Main");
  cam->set_tag("MainCamera");
  cam->AddComponent<engine::Camera>();
  cam->SetEuler({35, -20, 0});
  Frame();
  engine::Quat want = cam->rotation(), got = label->rotation();
  // The same turn (a quaternion and its negation are one rotation).
  EXPECT_NEAR(std::fabs(want.x * got.x + want.y * got.y + want.z * got.z + want.w * got.w), 1.0f,
              1e-5);
  ExpectNear(label->forward(), cam->forward());
}

}  // namespace
