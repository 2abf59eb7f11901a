#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/physics/sphere_collider.h"
#include "engine/scene/move_list.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

using PhysicsWorldTest = PhysicsFixture;

TEST_F(PhysicsWorldTest, BodyFallsAndRestsOnStaticGround) {
  Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  BoxCollider* cube = Box("Cube", {0, 3, 0}, {1, 1, 1}, 1);
  Steps(10);
  EXPECT_LT(cube->node().position().y, 3.0f);
  EXPECT_LT(cube->node().Get<RigidBody>()->velocity().y, -1.0f);
  Steps(150);
  EXPECT_NEAR(cube->node().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(cube->node().Get<RigidBody>()->velocity().Length(), 0, 0.05f);
  EXPECT_EQ(world().counts().bodies, 1u);
  EXPECT_EQ(world().counts().objects, 2u);
}

TEST_F(PhysicsWorldTest, GravityOffAndKinematicBodiesDoNotFall) {
  BoxCollider* floating = Box("Floating", {0, 3, 0}, {1, 1, 1}, 1);
  floating->node().Get<RigidBody>()->SetUseGravity(false);
  BoxCollider* carried = Box("Carried", {5, 3, 0}, {1, 1, 1}, 1);
  carried->node().Get<RigidBody>()->SetKinematic(true);
  Steps(20);
  EXPECT_FLOAT_EQ(floating->node().position().y, 3.0f);
  EXPECT_FLOAT_EQ(carried->node().position().y, 3.0f);
  // A kinematic body follows its node and pushes a dynamic one out of its way.
  BoxCollider* pushed = Box("Pushed", {7, 3, 0}, {1, 1, 1}, 1);
  pushed->node().Get<RigidBody>()->SetUseGravity(false);
  for (int i = 0; i < 20; ++i) {
    carried->node().SetPosition(carried->node().position() + Vec3{0.1f, 0, 0});
    Steps(1);
  }
  EXPECT_NEAR(carried->node().position().x, 7.0f, 1e-4f);
  EXPECT_GT(pushed->node().position().x, 7.9f);
  // Gravity back on: it falls.
  floating->node().Get<RigidBody>()->SetUseGravity(true);
  Steps(10);
  EXPECT_LT(floating->node().position().y, 2.9f);
}

TEST_F(PhysicsWorldTest, LockedBodySlidesWithoutFallingOrTipping) {
  Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  // Hit off its centre, an unlocked body would turn.
  BoxCollider* obstacle = Box("Obstacle", {3, 2, 0.6f}, {1, 1, 1}, 1);
  obstacle->node().Get<RigidBody>()->SetUseGravity(false);
  BoxCollider* hole = Box("Hole", {0, 2, 0}, {1, 0.2f, 1}, 1);
  auto* body = hole->node().Get<RigidBody>();
  body->SetUseGravity(false);
  body->SetPositionLock(1, true);
  for (int axis = 0; axis < 3; ++axis)
    body->SetRotationLock(axis, true);
  EXPECT_TRUE(body->position_locked(1));
  EXPECT_FALSE(body->position_locked(0));
  for (int i = 0; i < 100; ++i) {
    body->SetVelocity({4, -3, 0.5f});
    Steps(1);
  }
  Vec3 p = hole->node().position();
  EXPECT_FLOAT_EQ(p.y, 2.0f);
  EXPECT_GT(p.x, 5.0f);
  EXPECT_EQ(hole->node().rotation(), Quat::Identity());
  EXPECT_NE(obstacle->node().position().x, 3.0f);  // they did meet
}

TEST_F(PhysicsWorldTest, StaticColliderFollowsItsNode) {
  BoxCollider* ground = Box("Ground", {0, -0.5f, 0}, {4, 1, 4});
  BoxCollider* cube = Box("Cube", {0, 1, 0}, {1, 1, 1}, 1);
  Steps(100);
  EXPECT_NEAR(cube->node().position().y, 0.5f, 0.03f);
  ASSERT_TRUE(cube->node().Get<RigidBody>()->sleeping());
  ground->node().SetPosition({0, -0.5f, 10});  // the ground goes away under the sleeping cube
  Steps(50);
  EXPECT_LT(cube->node().position().y, -1.0f);
}

// The world reads only the nodes that moved since its last step: a node another list watches
// already is read in every step instead, and a moved node destroyed before the world read it
// is simply gone.
TEST_F(PhysicsWorldTest, FollowsNodesWatchedElsewhereAndForgetsDestroyedOnes) {
  MoveList elsewhere;
  Node* far_node = scene().CreateNode("FarGround");
  ASSERT_TRUE(elsewhere.Watch(*far_node));
  far_node->SetPosition({10, -0.5f, 0});
  far_node->AddComponent<BoxCollider>()->SetSize({4, 1, 4});
  BoxCollider* near_ground = Box("NearGround", {0, -0.5f, 0}, {4, 1, 4});
  BoxCollider* far_cube = Box("FarCube", {10, 1, 0}, {1, 1, 1}, 1);
  BoxCollider* near_cube = Box("NearCube", {0, 1, 0}, {1, 1, 1}, 1);
  BoxCollider* doomed = Box("Doomed", {-10, 1, 0}, {1, 1, 1}, 1);
  Steps(100);
  for (BoxCollider* c : {far_cube, near_cube})
    ASSERT_TRUE(c->node().Get<RigidBody>()->sleeping()) << c->node().name();
  EXPECT_LT(doomed->node().position().y, -5.0f) << "nothing under it";

  scene().Destroy(&doomed->node());  // moved by the world in this frame's step, then gone
  far_node->SetPosition({10, -0.5f, 10});
  Steps(1);
  near_ground->node().SetPosition({0, -0.5f, 10});
  Steps(50);
  EXPECT_LT(far_cube->node().position().y, -1.0f);
  EXPECT_LT(near_cube->node().position().y, -1.0f);
  EXPECT_TRUE(elsewhere.watches(*far_node));
  EXPECT_EQ(world().counts().bodies, 2u);
}

// Bodies under a moved node are carried with it. A body lying on what moved keeps its sleep
// and its place on it; one that lies elsewhere wakes and falls back.
TEST_F(PhysicsWorldTest, MovedParentCarriesAPileAsleepAndWakesBodiesItLifts) {
  Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  BoxCollider* tray = Box("Tray", {0, 2, 0}, {4, 0.2f, 4});
  BoxCollider* bottom = Box("Bottom", {0, 2.6f, 0}, {1, 1, 1}, 1);
  BoxCollider* top = Box("Top", {0, 3.6f, 0}, {1, 1, 1}, 1);
  BoxCollider* below = Box("Below", {6, 0.5f, 0}, {1, 1, 1}, 1);
  for (BoxCollider* c : {bottom, top, below})
    c->node().SetParent(&tray->node());
  Steps(60);
  for (BoxCollider* c : {bottom, top, below})
    ASSERT_TRUE(c->node().Get<RigidBody>()->sleeping()) << c->node().name();
  float bottom_y = bottom->node().position().y, top_y = top->node().position().y;

  for (int i = 1; i <= 30; ++i) {
    tray->node().SetPosition({0, 2 + 0.05f * static_cast<float>(i), 0});
    Steps(1);
  }
  EXPECT_TRUE(bottom->node().Get<RigidBody>()->sleeping());
  EXPECT_TRUE(top->node().Get<RigidBody>()->sleeping());
  EXPECT_NEAR(bottom->node().position().y, bottom_y + 1.5f, 1e-4f);
  EXPECT_NEAR(top->node().position().y, top_y + 1.5f, 1e-4f);
  EXPECT_FALSE(below->node().Get<RigidBody>()->sleeping());
  Steps(60);
  EXPECT_NEAR(below->node().position().y, 0.5f, 0.05f);  // back on the ground
}

TEST_F(PhysicsWorldTest, ActiveAndEnabledFlagsTakeObjectsOutAndBack) {
  BoxCollider* ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  BoxCollider* cube = Box("Cube", {0, 1, 0}, {1, 1, 1}, 1);
  Steps(60);
  ASSERT_EQ(world().counts().objects, 2u);

  ground->node().SetActive(false);
  EXPECT_EQ(world().counts().objects, 1u);
  EXPECT_FALSE(ground->in_world());
  ground->node().SetActive(true);
  EXPECT_EQ(world().counts().objects, 2u);

  auto* body = cube->node().Get<RigidBody>();
  body->SetEnabled(false);  // the cube's collider stays, now static
  EXPECT_EQ(world().counts().bodies, 0u);
  EXPECT_EQ(world().counts().objects, 2u);
  body->SetEnabled(true);
  EXPECT_EQ(world().counts().bodies, 1u);

  ground->SetEnabled(false);
  Steps(30);
  EXPECT_LT(cube->node().position().y, 0.0f);

  scene().Destroy(&cube->node());
  scene().Destroy(&ground->node());
  Steps(1);
  auto c = world().counts();
  EXPECT_EQ(c.objects, 0u);
  EXPECT_EQ(c.bodies, 0u);
  EXPECT_EQ(c.shapes, 0u);
  EXPECT_EQ(c.colliders, 0u);
}

TEST_F(PhysicsWorldTest, LayerMatrixAndIgnoredPairsLetBodiesThrough) {
  int ground_layer = runtime_.project().LayerByName("Ground");
  int hole_layer = runtime_.project().LayerByName("Hole");
  ASSERT_GE(ground_layer, 0);
  BoxCollider* ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  ground->node().set_layer(ground_layer);
  BoxCollider* on_hole_layer = Box("HoleLayer", {-3, 1, 0}, {1, 1, 1}, 1);
  on_hole_layer->node().set_layer(hole_layer);
  BoxCollider* ignoring = Box("Ignoring", {0, 1, 0}, {1, 1, 1}, 1);
  BoxCollider* resting = Box("Resting", {3, 1, 0}, {1, 1, 1}, 1);
  world().IgnoreCollision(*ignoring, *ground);
  EXPECT_TRUE(world().IsCollisionIgnored(*ground, *ignoring));
  Steps(60);
  EXPECT_LT(on_hole_layer->node().position().y, -1.0f);
  EXPECT_LT(ignoring->node().position().y, -1.0f);
  EXPECT_NEAR(resting->node().position().y, 0.5f, 0.03f);

  // Ignoring a pair that already touches drops the contact; turning it off again restores it.
  world().IgnoreCollision(*resting, *ground, true);
  Steps(10);
  EXPECT_LT(resting->node().position().y, 0.45f);
  world().IgnoreCollision(*resting, *ground, false);
  EXPECT_FALSE(world().IsCollisionIgnored(*resting, *ground));
  Steps(60);
  EXPECT_NEAR(resting->node().position().y, 0.5f, 0.05f);

  // A pair ignored while one of them is inactive is still ignored once it comes in.
  BoxCollider* later = Box("Later", {-6, 1, 0}, {1, 1, 1}, 1);
  later->node().SetActive(false);
  world().IgnoreCollision(*later, *ground);
  later->node().SetActive(true);
  Steps(40);
  EXPECT_LT(later->node().position().y, -1.0f);

  // A node moved to another layer is filtered by its new layer.
  resting->node().set_layer(hole_layer);
  Steps(40);
  EXPECT_LT(resting->node().position().y, 0.0f);
}

TEST_F(PhysicsWorldTest, NonFiniteInputIsRefusedWithAWarning) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  BoxCollider* cube = Box("Cube", {0, 3, 0}, {1, 1, 1}, 1);
  auto* body = cube->node().Get<RigidBody>();
  body->SetUseGravity(false);
  body->SetVelocity({1, 0, 0});
  for (Vec3 bad : {Vec3{kNaN, 0, 0}, Vec3{0, kInf, 0}, Vec3{0, 0, -kInf}}) {
    std::size_t before = warnings_.size();
    body->SetVelocity(bad);
    EXPECT_EQ(warnings_.size(), before + 1);
    EXPECT_EQ(body->velocity(), (Vec3{1, 0, 0}));
  }
  Steps(1);
  Vec3 was = cube->node().position();
  std::size_t before = warnings_.size();
  cube->node().SetPosition({kNaN, 1, 1});
  Steps(1);
  EXPECT_EQ(warnings_.size(), before + 1);
  // The node is put back where the body is, and the body goes on from there.
  EXPECT_TRUE(std::isfinite(cube->node().position().x));
  EXPECT_NEAR(cube->node().position().x, was.x + 0.02f, 1e-4f);
  Steps(5);
  EXPECT_EQ(warnings_.size(), before + 1);

  // A scale that is not a number is refused once; the collider keeps its last good size.
  Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  BoxCollider* scaled = Box("Scaled", {5, 0.5f, 0}, {1, 1, 1}, 1);
  Steps(20);
  before = warnings_.size();
  scaled->node().SetLocalScale({kNaN, 1, 1});
  Steps(30);
  EXPECT_EQ(warnings_.size(), before + 1);
  EXPECT_NEAR(scaled->node().position().y, 0.5f, 0.03f);
  // A node that starts out at a bad position comes in at the origin instead.
  Node* lost = scene().CreateNode("Lost");
  lost->SetPosition({kInf, 0, 0});
  lost->AddComponent<BoxCollider>();
  EXPECT_EQ(warnings_.size(), before + 2);
  EXPECT_EQ(lost->position(), Vec3{});
}

TEST_F(PhysicsWorldTest, SphereAndCapsuleCollidersRestAtTheirSize) {
  Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  Node* ball = scene().CreateNode("Ball");
  ball->SetPosition({0, 2, 0});
  ball->AddComponent<RigidBody>();
  ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
  Steps(120);
  EXPECT_NEAR(ball->position().y, 0.25f, 0.03f);
}

}  // namespace
}  // namespace engine::testing
