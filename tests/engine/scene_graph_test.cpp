/*
 * Checks the node tree: lookups by path and by type, transforms through parents, reparenting,
 * change flags, delayed destruction and what outlives a scene load. Most tests build a few nodes
 * in a fresh runtime and read them back directly, since lookups and poses need no frame.
 * Destruction is the exception: nodes stay findable until a frame has ended, so that test steps
 * the runtime.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "recorder.h"

namespace {

using engine::Node;
using engine::Quat;
using engine::Vec3;

// The tolerance is absolute and holds for each component separately.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(SceneGraph, FindsChildrenByPathIncludingInactiveOnes) {
  auto rt = test::MakeRuntime();
  Node* rig = rt->scene().CreateNode("HoleCamera");
  Node* zoom = rig->CreateChild("Center")->CreateChild("Rot")->CreateChild("Zoom");
  zoom->CreateChild("MainCamera");
  // Switched off before the lookups, so each path below leads through an inactive node.
  rig->Find("Center")->SetActive(false);

  EXPECT_EQ(rig->Find("Center/Rot/Zoom"), zoom);
  EXPECT_EQ(rig->Find("Center/Rot/Zoom/MainCamera")->name(), "MainCamera");
  EXPECT_EQ(rig->Find("Center/Nope"), nullptr);
  EXPECT_EQ(rt->scene().Find("HoleCamera/Center/Rot"), zoom->parent());
  EXPECT_EQ(zoom->Path(), "HoleCamera/Center/Rot/Zoom");
  // Zoom's own switch is still on; it is inactive only through its ancestor Center.
  EXPECT_FALSE(zoom->active_in_hierarchy());
  EXPECT_TRUE(zoom->active_self());
  EXPECT_EQ(rig->child(0), rig->Find("Center"));
  EXPECT_EQ(rig->child(7), nullptr);
}

TEST(SceneGraph, WorldAndLocalTransformsAgree) {
  auto rt = test::MakeRuntime();
  Node* parent = rt->scene().CreateNode("P");
  parent->SetLocalPosition({1, 2, 3});
  parent->SetLocalEuler({0, 90, 0});
  parent->SetLocalScale({2, 2, 2});
  Node* child = parent->CreateChild("C");
  // The scale makes (0, 0, 1) into (0, 0, 2), the turn takes that to (2, 0, 0), and the parent's
  // position (1, 2, 3) moves it to (3, 2, 3).
  child->SetLocalPosition({0, 0, 1});

  // Turning 90 degrees about y takes forward (z) to right (x).
  ExpectNear(child->position(), {1 + 2, 2, 3});
  ExpectNear(parent->forward(), {1, 0, 0});
  ExpectNear(child->WorldToLocal(child->LocalToWorld({0.5f, -1, 2})), {0.5f, -1, 2});
  ExpectNear(parent->WorldToLocal(child->position()), {0, 0, 1});

  // Sets the world position, so the local one has to be worked out back through the parent's
  // scale, turn and offset.
  child->SetPosition({0, 0, 0});
  ExpectNear(child->position(), {0, 0, 0});

  Node* looker = rt->scene().CreateNode("L");
  looker->LookAt({0, 0, -5});
  ExpectNear(looker->forward(), {0, 0, -1});
}

TEST(SceneGraph, EulerAnglesRoundTrip) {
  const Vec3 cases[] = {{0, 0, 0},    {8, 0, 0},   {30, 45, 60},
                        {350, 10, 5}, {0, 270, 0}, {45, 180, 90}};
  for (Vec3 e : cases) {
    Vec3 back = Quat::FromEuler(e).ToEuler();
    Quat a = Quat::FromEuler(e), b = Quat::FromEuler(back);
    // Different angle triples can mean the same rotation, and so can a quaternion and its
    // negative. The rotations are therefore compared, by the size of their dot product, and not
    // the angles.
    EXPECT_NEAR(std::fabs(a.Dot(b)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
  }
  ExpectNear(Quat::FromEuler({30, 45, 60}).ToEuler(), {30, 45, 60}, 1e-3f);
}

TEST(SceneGraph, ReparentingKeepsOrDropsTheWorldPose) {
  auto rt = test::MakeRuntime();
  Node* a = rt->scene().CreateNode("A");
  a->SetLocalPosition({10, 0, 0});
  Node* b = rt->scene().CreateNode("B");
  b->SetLocalPosition({0, 5, 0});

  // To stay at (0, 5, 0) under a parent at (10, 0, 0), the local position must become (-10, 5, 0).
  b->SetParent(a, /*keep_world=*/true);
  ExpectNear(b->position(), {0, 5, 0});
  ExpectNear(b->local_position(), {-10, 5, 0});

  Node* c = rt->scene().CreateNode("C");
  c->SetLocalPosition({1, 1, 1});
  // Here the local (1, 1, 1) is kept instead, and the node jumps to (11, 1, 1) in the world.
  c->SetParent(a, /*keep_world=*/false);
  ExpectNear(c->position(), {11, 1, 1});
  // c is already a child of a, so this would close a loop.
  EXPECT_THROW(a->SetParent(c), std::invalid_argument);

  a->DetachChildren();
  EXPECT_EQ(a->child_count(), 0u);
  EXPECT_EQ(b->parent(), nullptr);
  // Detaching keeps the world pose, as keep_world does.
  ExpectNear(c->position(), {11, 1, 1});
}

TEST(SceneGraph, ChangedFlagIsSetByAnyTransformChangeAndClearedByItsReader) {
  auto rt = test::MakeRuntime();
  Node* p = rt->scene().CreateNode("P");
  Node* c = p->CreateChild("C");
  // Both flags start cleared, so only the scale change below can set them.
  p->ClearChanged();
  c->ClearChanged();
  p->SetLocalScale({2, 2, 2});
  EXPECT_TRUE(p->changed());
  EXPECT_TRUE(c->changed()) << "a parent's move moves the child in the world";
  c->ClearChanged();
  EXPECT_FALSE(c->changed());
  c->SetLocalEuler({0, 10, 0});
  EXPECT_TRUE(c->changed());
}

TEST(SceneGraph, DestructionCompletesAtTheEndOfTheFrameAndAfterDelays) {
  // Declared before the runtime so that it outlives the component that holds a pointer to it.
  std::vector<std::string> journal;
  auto rt = test::MakeRuntime();
  Node* now = rt->scene().CreateNode("Now");
  now->AddComponent<test::Recorder>()->journal = &journal;
  now->CreateChild("Child");
  Node* later = rt->scene().CreateNode("Later");
  Node* kept = rt->scene().CreateNode("Kept");
  rt->scene().Destroy(now);
  rt->scene().Destroy(now->Find("Child"));  // inside a subtree already going: harmless
  rt->scene().Destroy(later, 0.5f);

  EXPECT_EQ(rt->scene().Find("Now"), now) << "still there until the frame ends";
  rt->RunFrame(1.0f / 60);
  EXPECT_EQ(rt->scene().Find("Now"), nullptr);
  EXPECT_NE(rt->scene().Find("Later"), nullptr);
  // A destruction asked for with a delay shows before it is due.
  EXPECT_TRUE(later->destroy_asked());
  // Asked for but not yet due: this second flag stays false while the delay runs.
  EXPECT_FALSE(later->pending_destroy());
  EXPECT_FALSE(kept->destroy_asked());
  EXPECT_EQ(journal.back(), "r:destroy");
  // Forty frames are about 0.67 s, past the 0.5 s delay.
  for (int i = 0; i < 40; ++i)
    rt->RunFrame(1.0f / 60);
  EXPECT_EQ(rt->scene().Find("Later"), nullptr);
  // Only Kept is left; Child went together with Now.
  EXPECT_EQ(rt->scene().CountNodes(), 1u);
}

TEST(SceneGraph, PersistentNodesSurviveASceneLoad) {
  // Uses the test content folder in place of MakeRuntime's assets, because the scene loaded below
  // is expected to hold Demo/Marker and Second.
  engine::Runtime runtime(engine::ProjectSettings{}, IRONSINK_TEST_DATA "/content", nullptr);
  auto* rt = &runtime;
  Node* keep = rt->scene().CreateNode("Keep");
  keep->SetPersistent(true);
  rt->scene().CreateNode("Drop");
  rt->LoadScene("scenes/small");
  // Compares pointers: the node itself survives, not a copy with the same name.
  EXPECT_EQ(rt->scene().Find("Keep"), keep);
  EXPECT_EQ(rt->scene().Find("Drop"), nullptr);
  EXPECT_NE(rt->scene().Find("Demo/Marker"), nullptr);
  EXPECT_NE(rt->scene().Find("Second"), nullptr);
}

TEST(SceneGraph, TypedLookupsReachDescendantsAndTheScene) {
  auto rt = test::MakeRuntime();
  Node* root = rt->scene().CreateNode("Root");
  Node* hidden = root->CreateChild("Hidden");
  hidden->SetActive(false);
  auto* deep = hidden->CreateChild("Deep")->AddComponent<test::Recorder>();
  // Get looks at the node alone. The wider lookups skip inactive branches unless they are given
  // true.
  EXPECT_EQ(root->Get<test::Recorder>(), nullptr);
  EXPECT_EQ(root->GetInChildren<test::Recorder>(), nullptr);
  EXPECT_EQ(root->GetInChildren<test::Recorder>(true), deep);
  EXPECT_TRUE(rt->scene().FindAll<test::Recorder>().empty());
  EXPECT_EQ(rt->scene().FindAll<test::Recorder>(true).size(), 1u);
}

}  // namespace
