// Every warning the physics layer writes is tagged "physics:" and names the node at fault.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/physics/capsule_collider.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/sphere_collider.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

// NaN compares false with every number, so a plain range test such as "below 0" does not catch it.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The fixture's helpers, open to the table's faults.
class PhysicsLogTest : public PhysicsFixture {
 public:
  using PhysicsFixture::Box;
  using PhysicsFixture::scene;
  using PhysicsFixture::Steps;
  using PhysicsFixture::world;
};

TEST_F(PhysicsLogTest, EveryWarningIsTaggedAndNamesTheNode) {
  struct Case {
    const char* what;
    // The fault is a free function that receives the fixture, which is why the class above makes
    // the protected helpers public.
    std::function<void(PhysicsLogTest&)> fault;
  };
  const std::vector<Case> cases = {
      {"velocity",
       [](PhysicsLogTest& t) {
         t.Box("Faulty", {0, 1, 0}, {1, 1, 1}, 1)
             ->node()
             .Get<RigidBody>()
             ->SetVelocity({kNaN, 0, 0});
       }},
      {"position",
       [](PhysicsLogTest& t) {
         // The first frame runs with a sound position, so the NaN arrives as a change to a body
         // already in the world. The second frame lets the world meet it.
         BoxCollider* box = t.Box("Faulty", {0, 1, 0}, {1, 1, 1}, 1);
         t.Steps(1);
         box->node().SetPosition({kNaN, 0, 0});
         t.Steps(1);
       }},
      {"scale",
       [](PhysicsLogTest& t) {
         BoxCollider* box = t.Box("Faulty", {0, 1, 0}, {1, 1, 1});
         t.Steps(1);
         box->node().SetLocalScale({1, kNaN, 1});
         t.Steps(1);
       }},
      {"mass",
       [](PhysicsLogTest& t) {
         t.Box("Faulty", {0, 1, 0}, {1, 1, 1}, 1)->node().Get<RigidBody>()->SetMass(-2);
       }},
      {"second body",
       [](PhysicsLogTest& t) {
         t.Box("Faulty", {0, 1, 0}, {1, 1, 1}, 1)->node().AddComponent<RigidBody>();
       }},
      {"box size",
       [](PhysicsLogTest& t) {
         t.Box("Faulty", {0, 1, 0}, {kNaN, 1, 1});
       }},
      {"sphere radius",
       [](PhysicsLogTest& t) {
         t.scene().CreateNode("Faulty")->AddComponent<SphereCollider>()->SetRadius(kNaN);
       }},
      {"capsule size",
       [](PhysicsLogTest& t) {
         t.scene().CreateNode("Faulty")->AddComponent<CapsuleCollider>()->SetRadius(kNaN);
       }},
      {"polygon outline",
       [](PhysicsLogTest& t) {
         auto* polygon = t.scene().CreateNode("Faulty")->AddComponent<PolygonCollider2D>();
         // Two points enclose no area, so there is no outline to build a mesh from.
         polygon->SetPath(0, {{0, 0}, {1, 0}});
         t.world().CreateMesh(*polygon);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::size_t before = warnings_.size();
    c.fault(*this);
    // Exactly one new warning is allowed: silence fails, and so does a fault reported twice.
    ASSERT_EQ(warnings_.size(), before + 1);
    // Searching backward from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(warnings_.back().rfind("physics: \"Faulty\": ", 0), 0u) << warnings_.back();
    // The node is removed so that the next case's "Faulty" is the only one and no old fault adds a
    // warning to its count.
    if (Node* n = scene().Find("Faulty")) scene().Destroy(n);
    Steps(1);  // the node goes at the end of the frame
  }
}

TEST_F(PhysicsLogTest, RefusedGravityIsTagged) {
  world().SetGravity({0, kNaN, 0});
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(warnings_[0].rfind("physics: ", 0), 0u) << warnings_[0];
  // The refused value must leave the earlier gravity in force, not a partly changed one.
  EXPECT_EQ(world().gravity(), (Vec3{0, -9.81f, 0}));
}

// The broadphase has room for a fixed number of objects: one more is left out with a warning,
// and what is already in the world goes on as before.
TEST_F(PhysicsLogTest, AFullWorldLeavesTheNextNodeOutWithAWarning) {
  BoxCollider* faller = Box("Faller", {0, 5, 0}, {1, 1, 1}, 1);
  for (int i = 1; i < 4095; ++i)
    Box("Filler", {3.0f * static_cast<float>(i), 0, 0}, {1, 1, 1});
  ASSERT_TRUE(warnings_.empty()) << warnings_.front();
  EXPECT_EQ(world().counts().objects, 4095u);

  BoxCollider* left_out = Box("Faulty", {0, 5, 4}, {1, 1, 1}, 1);
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(warnings_[0].rfind("physics: \"Faulty\": ", 0), 0u) << warnings_[0];
  EXPECT_NE(warnings_[0].find("4095"), std::string::npos) << warnings_[0];
  EXPECT_EQ(world().counts().objects, 4095u);
  Steps(10);
  EXPECT_LT(faller->node().position().y, 5.0f);    // the world still steps
  EXPECT_EQ(left_out->node().position().y, 5.0f);  // the one left out does not move

  // Room made, the next build takes it in.
  scene().Destroy(&faller->node());
  Steps(1);
  left_out->node().SetLocalScale({1, 2, 1});  // rebuilt
  Steps(10);
  EXPECT_LT(left_out->node().position().y, 5.0f);
}

}  // namespace
}  // namespace engine::testing
