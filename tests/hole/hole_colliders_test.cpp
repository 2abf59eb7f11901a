// Capture bookkeeping, the switch between the two grounds, and the holed-ground rebuild.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/mesh/mesh.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider_2d.h"
#include "hole/collider_demention_changer.h"
#include "hole/fall_object_weight.h"
#include "hole/get_collider.h"
#include "hole/hole_collider_reposition.h"
#include "hole/hole_collider_updater.h"
#include "hole_fixture.h"
#include "stage/stage_controller.h"

namespace hole_testing {
namespace {

TEST(FallObjectWeight, TheTableByTagAndZeroForAnythingElse) {
  struct Case {
    const char* tag;
    float weight;
  };
  // The tag "10" begins like "1" yet weighs 0, so a lookup that compared first characters would
  // fail here. The empty tag and the 8 just past the table's end weigh 0 too.
  for (Case c : {Case{"0", 1}, Case{"1", 2.5f}, Case{"2", 7}, Case{"3", 14.4f}, Case{"4", 32.3f},
                 Case{"5", 67.1f}, Case{"6", 106.9f}, Case{"7", 182.6f}, Case{"8", 0},
                 Case{"Untagged", 0}, Case{"", 0}, Case{"10", 0}})
    EXPECT_FLOAT_EQ(FallObjectWeight(c.tag), c.weight) << c.tag;
}

// Adds a capture node under the fixture's hole and a stage controller that records what fell. The
// stage is handed over explicitly, while the hole is found by the capture itself during the first
// frame, so tests may only feed entries after that Step.
class CaptureTest : public HoleFixture {
 protected:
  CaptureTest() {
    engine::Node* trigger = hole_node_->CreateChild("GetCollider");
    capture_ = trigger->AddComponent<GetCollider>();
    stage_ = runtime_.scene().CreateNode("StageController")->AddComponent<StageController>();
    capture_->SetStageController(stage_);
    hole_->Init();
    Step();  // first frame: the capture finds its hole
  }
  // The tag decides the weight and also ends the node's name, so objects with different tags can
  // be looked up separately after they should be gone.
  engine::BoxCollider* Object(const std::string& tag) {
    engine::Node* n = runtime_.scene().CreateNode("Object" + tag);
    n->set_tag(tag);
    return n->AddComponent<engine::BoxCollider>();
  }
  // New popups are appended, so the last child belongs to the latest capture. At least one popup
  // must exist: with none, the index would wrap around below zero.
  std::string LastPopup() const {
    return popups_->child(popups_->child_count() - 1)
        ->Find("Size/TMP_AddWeight")
        ->Get<engine::UiText>()
        ->text();
  }
  GetCollider* capture_ = nullptr;
  StageController* stage_ = nullptr;
};

TEST_F(CaptureTest, EveryEntryIsACaptureWithItsWeightAndTheObjectGoesThreeSecondsLater) {
  ASSERT_EQ(capture_->hole_controller_, hole_);
  stage_->weight_magnification_ = 1.2f;
  engine::BoxCollider* heavy = Object("4");
  // The handler is called directly, so no body has to overlap the trigger. Tag "4" weighs 32.3,
  // and 32.3 × 1.2 = 38.76 is shown with one decimal as +38.8.
  capture_->HandleTriggerEntry(*heavy);
  EXPECT_EQ(LastPopup(), "+38.8");
  engine::BoxCollider* odd = Object("Untagged");
  capture_->HandleTriggerEntry(*odd);
  EXPECT_EQ(LastPopup(), "+0.0");
  capture_->HandleTriggerEntry(*heavy);  // a second entry counts again
  EXPECT_EQ(stage_->falled_, (std::vector<std::string>{"4", "Untagged", "4"}));
  // The fixture sets evo_max_num_ to 3, and the counter is back at 0 after the third entry instead
  // of holding a remainder.
  EXPECT_FLOAT_EQ(hole_->current_evo_num_, 0);  // the third made a size step
  EXPECT_TRUE(hole_->is_addscale_);

  engine::Scene& s = runtime_.scene();
  // The two checks bracket the removal: the node must outlive 149 steps and be gone after 151,
  // which leaves one step of tolerance on either side of 150.
  for (int i = 0; i < 149; ++i)
    Step();
  EXPECT_NE(s.Find("Object4"), nullptr);
  Step(2);
  EXPECT_EQ(s.Find("Object4"), nullptr);
  EXPECT_EQ(s.Find("ObjectUntagged"), nullptr);
}

// Two grounds, a trigger around the hole, falling objects and one object of another layer.
class GroundSwitchTest : public ::testing::Test {
 protected:
  // A layer's number is its index in this list, so the empty names hold places 1 to 7 and make
  // FallObject 8 and Ground 9, the numbers given to the boxes below.
  static engine::ProjectSettings Project() {
    return engine::ProjectSettings::Parse(
        R"({"layers": ["Default", "", "", "", "", "", "", "", "FallObject", "Ground", "HoleGround"]})",
        "test project.json");
  }
  GroundSwitchTest() : runtime_(Project(), ".", nullptr) {
    runtime_.log().SetConsole(false);
    engine::Scene& s = runtime_.scene();
    // The box is 0.5 high and centred at -0.25, so its top lies at y = 0. The small boxes, centred
    // at 0.25 with the same height, rest exactly on it.
    plain_ = Box("Plain", 9, {0, -0.25f, 0}, {20, 0.5f, 20});
    holed_ = s.CreateNode("Holed")->AddComponent<engine::MeshCollider>();
    a_ = Box("A", 8, {5, 0.25f, 5}, {0.5f, 0.5f, 0.5f});
    b_ = Box("B", 8, {-5, 0.25f, 5}, {0.5f, 0.5f, 0.5f});
    b_->node().SetActive(false);  // inactive ones are set up too
    other_ = Box("Other", 0, {5, 0.25f, -5}, {0.5f, 0.5f, 0.5f});
    changer_ = s.CreateNode("Switch")->AddComponent<ColliderDementionChanger>();
    changer_->groundDefaultCollider = plain_;
    changer_->groundHoledCollider = holed_;
  }
  engine::BoxCollider* Box(const std::string& name, int layer, engine::Vec3 at, engine::Vec3 size) {
    engine::Node* n = runtime_.scene().CreateNode(name);
    n->set_layer(layer);
    n->SetPosition(at);
    auto* box = n->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    return box;
  }
  // Both pairs are checked, so a collider that touches both grounds, or neither, satisfies neither
  // OnPlain nor OnHoled. A switch that changes only one pair therefore fails the tests.
  bool OnPlain(const engine::Collider& c) {
    auto& w = runtime_.System<engine::PhysicsWorld>();
    return !w.IsCollisionIgnored(c, *plain_) && w.IsCollisionIgnored(c, *holed_);
  }
  bool OnHoled(const engine::Collider& c) {
    auto& w = runtime_.System<engine::PhysicsWorld>();
    return w.IsCollisionIgnored(c, *plain_) && !w.IsCollisionIgnored(c, *holed_);
  }

  engine::Runtime runtime_;
  engine::BoxCollider* plain_ = nullptr;
  engine::MeshCollider* holed_ = nullptr;
  engine::BoxCollider *a_ = nullptr, *b_ = nullptr, *other_ = nullptr;
  ColliderDementionChanger* changer_ = nullptr;
};

TEST_F(GroundSwitchTest, FallObjectsStandOnThePlainGroundExceptInsideTheTrigger) {
  runtime_.RunFrame(0.02f);  // the first frame sets every falling object up
  EXPECT_TRUE(OnPlain(*a_));
  EXPECT_TRUE(OnPlain(*b_));
  auto& w = runtime_.System<engine::PhysicsWorld>();
  // Layer 0 gets no setup at all: it still collides with both grounds, where a falling object has
  // one of the two ignored.
  EXPECT_FALSE(w.IsCollisionIgnored(*other_, *plain_));
  EXPECT_FALSE(w.IsCollisionIgnored(*other_, *holed_));

  changer_->HandleTriggerEntry(*a_);
  EXPECT_TRUE(OnHoled(*a_));
  // The switch works per collider: B keeps the plain ground while A is inside the trigger.
  EXPECT_TRUE(OnPlain(*b_));
  changer_->HandleTriggerEntry(*other_);  // another layer is left alone
  EXPECT_FALSE(w.IsCollisionIgnored(*other_, *plain_));
  changer_->HandleTriggerExit(*a_);
  EXPECT_TRUE(OnPlain(*a_));
}

// The holed ground follows the hole: rebuilt only in steps after the hole moved or grew.
class HoledGroundTest : public ::testing::Test {
 protected:
  HoledGroundTest() : runtime_(engine::ProjectSettings(), ".", nullptr) {
    runtime_.log().SetConsole(false);
    engine::Scene& s = runtime_.scene();
    hole_ = s.CreateNode("Hole");
    ground_2d_ = s.CreateNode("Ground2D")->AddComponent<engine::PolygonCollider2D>();
    // Path 0 is the ground's border, a square from -10 to 10. The updater adds the hole's outline
    // as path 1 and must leave this one in place.
    ground_2d_->SetPath(0, {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}});
    hole_2d_ = s.CreateNode("Hole2D")->AddComponent<engine::PolygonCollider2D>();
    // A diamond reaching 0.5 from its centre, so a hole scaled by 2 reaches 1 unit along that
    // axis.
    hole_2d_->SetPath(0, {{0.5f, 0}, {0, 0.5f}, {-0.5f, 0}, {0, -0.5f}});
    engine::Node* holed = s.CreateNode("Holed");
    // Polygons are drawn in x and y while the hole moves over x and z, so the holed ground is
    // turned to lie flat.
    holed->SetLocalEuler({90, 0, 0});
    ground_ = holed->AddComponent<engine::MeshCollider>();
    updater_ = holed->AddComponent<HoleColliderUpdater>();
    updater_->holeTransform = hole_;
    updater_->holeSimulate2DCollider = hole_2d_;
    updater_->groundSimulate2DCollider = ground_2d_;
    updater_->groundCollider = ground_;
  }
  void Step() { runtime_.RunFrame(0.02f); }

  engine::Runtime runtime_;
  engine::Node* hole_ = nullptr;
  engine::PolygonCollider2D* ground_2d_ = nullptr;
  engine::PolygonCollider2D* hole_2d_ = nullptr;
  engine::MeshCollider* ground_ = nullptr;
  HoleColliderUpdater* updater_ = nullptr;
};

TEST_F(HoledGroundTest, TheHoleOutlineFollowsTheHoleAndAMeshIsMadeOnlyAfterAChange) {
  hole_->SetPosition({3, 0, -2});
  hole_->SetLocalScale({2, 1, 4});
  Step();
  ASSERT_TRUE(ground_->shared_mesh());
  EXPECT_FALSE(ground_->shared_mesh()->empty());
  EXPECT_EQ(ground_->shared_mesh(), updater_->_groundColliderMesh);
  ASSERT_EQ(ground_2d_->path_count(), 2u);
  // The diamond, scaled by the hole's x and z and placed at its x and z.
  const auto& cut = ground_2d_->GetPath(1);
  ASSERT_EQ(cut.size(), 4u);
  // First point: 0.5 × 2 + 3 = 4 and 0 × 4 - 2 = -2. Second point: 0 × 2 + 3 = 3 and 0.5 × 4 - 2 =
  // 0. The unequal scales would expose swapped axes.
  EXPECT_NEAR(cut[0].x, 4, 1e-5f);
  EXPECT_NEAR(cut[0].y, -2, 1e-5f);
  EXPECT_NEAR(cut[1].x, 3, 1e-5f);
  EXPECT_NEAR(cut[1].y, 0, 1e-5f);

  // Holding this pointer makes the test an owner of the mesh, which is what forbids the updater to
  // build into it again.
  std::shared_ptr<const engine::Mesh> first = ground_->shared_mesh();
  std::size_t live = engine::Mesh::live_count();
  for (int i = 0; i < 5; ++i)
    Step();  // at rest: the same mesh
  EXPECT_EQ(ground_->shared_mesh(), first);
  // Copied by value, so that writing into the held mesh in place would show up in the comparison
  // below.
  const std::vector<engine::Vec3> held = first->vertices;
  hole_->SetPosition({-3, 0, 1});
  Step();
  EXPECT_NE(ground_->shared_mesh(), first);
  hole_->SetPosition({-2, 0, 1});
  Step();
  // A mesh someone still holds is never written: the updater made another.
  EXPECT_NE(ground_->shared_mesh(), first);
  EXPECT_EQ(first->vertices, held);
  // Gives up the test's ownership, so from here the updater may reuse its spare mesh.
  first.reset();
  // Two meshes take turns from then on (the one the collider let go of is built again);
  // they do not pile up.
  std::size_t turns = engine::Mesh::live_count();
  EXPECT_LE(turns, live + 1);
  // Plain addresses, because a shared_ptr kept here would count as a holder and force the updater
  // to make yet another mesh.
  const engine::Mesh* a = ground_->shared_mesh().get();
  hole_->SetPosition({-1, 0, 1});
  Step();
  const engine::Mesh* b = ground_->shared_mesh().get();
  hole_->SetPosition({0, 0, 1});
  Step();
  EXPECT_NE(a, b);
  // The third build lands on the first address again: a was filled with the hole at x = -2, b at
  // -1, and a once more at 0.
  EXPECT_EQ(ground_->shared_mesh().get(), a);
  EXPECT_EQ(engine::Mesh::live_count(), turns);
  EXPECT_NEAR(ground_2d_->GetPath(1)[0].x, 1, 1e-5f);  // the ground follows the hole still
  // The diamond's fourth point has x = 0, so it sits at the hole's own x, now 0. A reused mesh
  // that had not been refilled would still show -2.
  EXPECT_NEAR(ground_->shared_mesh()->vertices.back().x, 0, 1e-5f);
}

TEST_F(HoledGroundTest, AHoleReachingOutOfTheGroundKeepsTheLastGoodMesh) {
  // The hole has not been moved yet, but the first frame builds a mesh anyway, and that one is the
  // good mesh to fall back on.
  Step();
  std::shared_ptr<const engine::Mesh> good = ground_->shared_mesh();
  ASSERT_TRUE(good && !good->empty());
  // The outline reaches 9.9 + 0.5 = 10.4, past the border at 10. The collider must keep the very
  // same mesh, not an equal or empty one.
  hole_->SetPosition({9.9f, 0, 0});  // the outline now crosses the border
  Step();
  EXPECT_EQ(ground_->shared_mesh(), good);
}

TEST(HoleColliderReposition, KeepsTheOutlineUnderItsNodeButNotItsScale) {
  engine::Runtime runtime(engine::ProjectSettings(), ".", nullptr);
  engine::Node* outline = runtime.scene().CreateNode("Outline");
  auto* polygon = outline->AddComponent<engine::PolygonCollider2D>();
  engine::Node* mover = runtime.scene().CreateNode("Mover");
  // The polygon sits on another node, which is not a child of the mover, so it gets its place only
  // through this component.
  mover->AddComponent<HoleColliderReposition>()->_collider = polygon;
  mover->SetPosition({2, 7, -3});
  mover->SetLocalScale({4, 4, 4});
  runtime.RunFrame(0.02f);
  // The mover's x stays x, its z becomes the outline's y, and its height of 7 is dropped: (2, 7,
  // -3) gives (2, -3, 0).
  EXPECT_EQ(outline->position(), (engine::Vec3{2, -3, 0}));
  EXPECT_EQ(outline->local_scale(), (engine::Vec3{1, 1, 1}));
  // The mover's change flag has to be down again after the frame that handled the move.
  EXPECT_FALSE(mover->changed());
}

}  // namespace
}  // namespace hole_testing
