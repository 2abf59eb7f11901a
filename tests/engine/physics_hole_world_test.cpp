// The hole mechanic end to end: a plain ground and a holed ground built from 2D outlines;
// objects that ignore the plain ground stand on the holed one and drop where the hole is.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/mesh/mesh.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/polygon_collider_2d.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

class HoleWorldTest : public ::testing::Test {
 protected:
  HoleWorldTest() : runtime_(LoadProject(), IRONSINK_TEST_DATA, nullptr) {
    runtime_.log().SetConsole(false);
    runtime_.log().AddSink([this](LogLevel level, const std::string& line) {
      if (level != LogLevel::kInfo) problems_.push_back(line);
    });
    runtime_.LoadScene("scenes/hole_world");
    Scene& s = runtime_.scene();
    plain_ = s.Find("PlainGround")->Get<BoxCollider>();
    holed_ = s.Find("HoledGround")->Get<MeshCollider>();
    ground_2d_ = s.Find("Ground2D")->Get<PolygonCollider2D>();
    hole_2d_ = s.Find("Hole2D")->Get<PolygonCollider2D>();
    catch_log_ = s.Find("Catch")->AddComponent<TriggerLog>();
    over_ = s.Find("OverHole")->Get<BoxCollider>();
    away_ = s.Find("AwayFromHole")->Get<BoxCollider>();
    // Falling objects leave the plain ground to the holed one.
    PhysicsWorld& world = runtime_.System<PhysicsWorld>();
    int fall = runtime_.project().LayerByName("FallObject");
    for (Collider* c : s.FindAll<Collider>(true))
      if (c->node().layer() == fall) world.IgnoreCollision(*c, *plain_);
    Rebuild();
  }

  static ProjectSettings LoadProject() {
    std::ifstream in(std::string(IRONSINK_TEST_DATA) + "/project.json");
    std::stringstream text;
    text << in.rdbuf();
    return ProjectSettings::Parse(text.str(), "project.json");
  }

  // Cuts the hole outline, placed at the hole's node, into the ground and installs the mesh.
  void Rebuild() {
    ground_2d_->SetPathCount(2);
    ground_2d_->SetPath(1, hole_2d_->WorldPath(0));
    mesh_.reset();
    mesh_ = runtime_.System<PhysicsWorld>().CreateMesh(*ground_2d_);
    holed_->SetSharedMesh(mesh_);
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i)
      runtime_.RunFrame(0.02f);
  }

  Runtime runtime_;
  std::vector<std::string> problems_;
  BoxCollider* plain_ = nullptr;
  MeshCollider* holed_ = nullptr;
  PolygonCollider2D* ground_2d_ = nullptr;
  PolygonCollider2D* hole_2d_ = nullptr;
  TriggerLog* catch_log_ = nullptr;
  BoxCollider* over_ = nullptr;
  BoxCollider* away_ = nullptr;
  std::shared_ptr<Mesh> mesh_;
};

TEST_F(HoleWorldTest, ObjectOverTheHoleFallsIntoTheCatchAndOthersRest) {
  ASSERT_FALSE(mesh_->empty());
  Steps(100);
  // Nothing holds it in the catch: it passes through.
  EXPECT_THAT(catch_log_->events, ElementsAre("enter OverHole", "exit OverHole"));
  EXPECT_LT(over_->node().position().y, -1.0f);
  // On the holed ground, whose plane lies on world x and z.
  EXPECT_NEAR(away_->node().position().y, 0.25f, 0.05f);
  EXPECT_NEAR(away_->node().position().x, 5.0f, 0.05f);
  EXPECT_TRUE(problems_.empty()) << problems_.front();
}

TEST_F(HoleWorldTest, MovingTheHoleUnderARestingObjectMakesItFall) {
  Steps(200);
  ASSERT_NEAR(away_->node().position().y, 0.25f, 0.05f);
  ASSERT_TRUE(away_->node().Get<RigidBody>()->sleeping());
  std::size_t meshes = Mesh::live_count();
  hole_2d_->node().SetPosition({5, 5, 0});  // the flat plane's y is world z
  Rebuild();
  EXPECT_EQ(Mesh::live_count(), meshes);  // the old mesh went with its last owner
  Steps(50);
  EXPECT_LT(away_->node().position().y, -1.0f);
}

TEST_F(HoleWorldTest, MovingTheHoleFarFromARestingObjectLetsItRest) {
  Steps(200);
  RigidBody* away = away_->node().Get<RigidBody>();
  ASSERT_TRUE(away->sleeping());
  engine::Vec3 before = away_->node().position();
  // A step of the hole away from it: the ground under it is the same, so it is not woken.
  for (int i = 1; i <= 10; ++i) {
    hole_2d_->node().SetPosition({-0.1f * static_cast<float>(i), 0, 0});
    Rebuild();
    Steps(1);
    EXPECT_TRUE(away->sleeping()) << "step " << i;
  }
  EXPECT_EQ(away_->node().position(), before);
}

TEST_F(HoleWorldTest, MovingTheHoleLeavesAnObjectRestingOffItsCornerAsleep) {
  // Diagonally off the hole: inside the box around the hole's old and new outlines, but clear
  // of both outlines and not over the hole.
  away_->node().SetPosition({1.2f, 0.3f, 1.2f});
  Steps(200);
  RigidBody* away = away_->node().Get<RigidBody>();
  ASSERT_TRUE(away->sleeping());
  engine::Vec3 before = away_->node().position();
  hole_2d_->node().SetPosition({0.1f, 0, 0});
  Rebuild();
  Steps(1);
  EXPECT_TRUE(away->sleeping());
  Steps(20);
  EXPECT_EQ(away_->node().position(), before);
}

TEST_F(HoleWorldTest, AHoleThatChangesShapeUnderARestingObjectWakesIt) {
  // Beyond the hole's top point (world z = 1): only that point is pulled out, under it.
  away_->node().SetPosition({0, 0.3f, 1.7f});
  Steps(200);
  RigidBody* away = away_->node().Get<RigidBody>();
  ASSERT_TRUE(away->sleeping());
  std::vector<Vec2> hole = hole_2d_->GetPath(0);
  hole[2] = {0, 2.4f};
  hole_2d_->SetPath(0, hole);
  Rebuild();
  Steps(1);
  EXPECT_FALSE(away->sleeping());
}

TEST_F(HoleWorldTest, ABorderDrawnOutCatchesWhatFallsWhereItGrew) {
  // Beyond the ground's border (10) until it grows to 20: the world must hear of the new box.
  away_->node().SetPosition({15, 1, 0});
  ground_2d_->SetPath(0, {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}});
  Rebuild();
  Steps(100);
  EXPECT_NEAR(away_->node().position().y, 0.25f, 0.05f);
  // And drawn in again, from under it: it falls.
  ground_2d_->SetPath(0, {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}});
  Rebuild();
  Steps(50);
  EXPECT_LT(away_->node().position().y, -1.0f);
}

TEST_F(HoleWorldTest, ObjectOnThePlainGroundStandsOverTheHole) {
  // An object that keeps the plain ground does not drop, hole or not.
  auto* keeper = runtime_.scene().CreateNode("Keeper");
  keeper->SetPosition({0, 0.3f, 0});
  keeper->AddComponent<RigidBody>();
  keeper->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
  Steps(100);
  EXPECT_NEAR(keeper->position().y, 0.25f, 0.05f);
}

}  // namespace
}  // namespace engine::testing
