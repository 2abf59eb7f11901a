/*
 * Checks that node and component references find their target while it lives and give null once it
 * is gone, even after new nodes have been made. The references come from two sources: paths in a
 * JSON template, read into Holder's fields, and pointers assigned in code. Destroy only marks a
 * node, so the tests run a frame before they expect a reference to be empty. The remaining tests
 * cover reparenting, empty references, a node in no scene, and the message for a path that leads
 * nowhere.
 */
#include <gtest/gtest.h>

#include "engine/scene/class_table.h"
#include "engine/scene/object_template.h"
#include "recorder.h"

namespace {

using engine::ComponentRef;
using engine::Node;
using engine::NodeRef;

// Holds references of both kinds, set from content.
class Holder : public engine::Component {
 public:
  NodeRef target_;
  ComponentRef<test::Recorder> peer_;
  // The names given here are the keys the template uses, so they must match its text exactly.
  static void Describe(engine::ClassBuilder<Holder>& c) {
    c.Field("target_", &Holder::target_);
    c.Field("peer_", &Holder::peer_);
  }
};

}  // namespace

// The template below names this type as "Holder", so it has to be registered before that text is
// read.
IRONSINK_COMPONENT(Holder);

namespace {

// Reference paths start with the root's own name, as in "Rig/Arm", while Find on the root takes
// "Arm" without it.
const char* kHolderTemplate = R"({"node": {"name": "Rig",
  "components": [{"type": "Holder", "target_": "Rig/Arm", "peer_": "Rig/Arm/Hand"}],
  "children": [{"name": "Arm", "children": [{"name": "Hand", "components": [{"type": "Recorder"}]}]}]}})";

TEST(NodeRef, EveryKindOfReferenceResolvesToNothingOnceItsTargetIsDestroyed) {
  auto rt = test::MakeRuntime();
  engine::Scene& scene = rt->scene();
  auto tmpl = engine::ObjectTemplate::FromText(rt->assets(), kHolderTemplate, "holder.json");
  Node* rig = tmpl->Instantiate(scene);
  auto* holder = rig->Get<Holder>();
  Node* arm = rig->Find("Arm");
  Node* hand = rig->Find("Arm/Hand");

  Node* lone = scene.CreateNode("Lone");
  auto* lone_recorder = lone->AddComponent<test::Recorder>();
  NodeRef by_hand = lone;
  ComponentRef<test::Recorder> component_by_hand = lone_recorder;
  NodeRef child_of_destroyed = hand;  // goes with its parent "Arm"

  ASSERT_EQ(scene.Resolve(holder->target_), arm) << "read from content";
  ASSERT_EQ(holder->Resolve(holder->peer_), hand->Get<test::Recorder>());
  ASSERT_EQ(scene.Resolve(by_hand), lone);
  ASSERT_EQ(scene.Resolve(component_by_hand), lone_recorder);

  scene.Destroy(arm);
  scene.Destroy(lone);
  // The target must stay reachable for the rest of the frame in which it was destroyed.
  EXPECT_EQ(scene.Resolve(holder->target_), arm) << "still there until the end of the frame";
  rt->RunFrame(1.0f / 60);

  EXPECT_EQ(scene.Resolve(holder->target_), nullptr);
  EXPECT_EQ(holder->Resolve(holder->peer_), nullptr);
  EXPECT_EQ(scene.Resolve(child_of_destroyed), nullptr);
  EXPECT_EQ(scene.Resolve(by_hand), nullptr);
  EXPECT_EQ(scene.Resolve(component_by_hand), nullptr);

  // New nodes take the freed slots; the old references must not find them.
  std::vector<Node*> fresh;
  // Three nodes went away, "Arm", "Hand" and "Lone", so eight new ones are more than enough to
  // refill their places.
  for (int i = 0; i < 8; ++i) {
    fresh.push_back(scene.CreateNode("Fresh"));
    fresh.back()->AddComponent<test::Recorder>();
  }
  EXPECT_EQ(scene.Resolve(holder->target_), nullptr);
  EXPECT_EQ(scene.Resolve(by_hand), nullptr);
  EXPECT_EQ(scene.Resolve(component_by_hand), nullptr);
  EXPECT_EQ(scene.Resolve(NodeRef(fresh[3])), fresh[3]);
}

TEST(NodeRef, ReferencesFollowANodeThatMovesAndEmptyOnesResolveToNothing) {
  auto rt = test::MakeRuntime();
  engine::Scene& scene = rt->scene();
  Node* a = scene.CreateNode("A");
  Node* b = scene.CreateNode("B");
  Node* c = a->CreateChild("C");
  NodeRef ref = c;
  // The move comes before the old parent is destroyed, so the child must survive it and the
  // reference must still lead to the same node.
  c->SetParent(b);
  rt->RunFrame(1.0f / 60);
  EXPECT_EQ(scene.Resolve(ref), c);
  scene.Destroy(a);
  rt->RunFrame(1.0f / 60);
  EXPECT_EQ(scene.Resolve(ref), c) << "moved out before its old parent went";

  NodeRef none;
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(scene.Resolve(none), nullptr);
  EXPECT_EQ(NodeRef(nullptr), none);
  EXPECT_EQ(scene.Resolve(ComponentRef<test::Recorder>()), nullptr);
}

TEST(NodeRef, ANodeOutsideEveryScene) {
  // This node is built directly and belongs to no scene. Making a reference to it throws, while
  // IfRegistered gives an empty one for callers that cannot rule this case out.
  Node detached("Loose");
  EXPECT_THROW(NodeRef{&detached}, std::logic_error);
  EXPECT_TRUE(NodeRef::IfRegistered(detached).empty());
}

TEST(NodeRef, ContentThatOnlyChecksAFileLeavesReferencesEmptyButStillRefusesBadPaths) {
  auto rt = test::MakeRuntime();
  // Loading checks the file by building it once for no scene.
  EXPECT_NO_THROW(engine::ObjectTemplate::FromText(rt->assets(), kHolderTemplate, "holder.json"));
  // The exception is caught by hand because its text is checked: it must name the file, the node,
  // the field and the path.
  try {
    engine::ObjectTemplate::FromText(
        rt->assets(),
        R"({"node": {"name": "Rig", "components": [{"type": "Holder", "target_": "Rig/Leg"}]}})",
        "holder.json");
    FAIL() << "a path to no node must fail the file";
  } catch (const engine::AssetError& e) {
    std::string m = e.what();
    EXPECT_NE(m.find("holder.json"), std::string::npos) << m;
    EXPECT_NE(m.find("node \"Rig\""), std::string::npos) << m;
    EXPECT_NE(m.find("Holder.target_"), std::string::npos) << m;
    EXPECT_NE(m.find("Rig/Leg"), std::string::npos) << m;
  }
}

}  // namespace
