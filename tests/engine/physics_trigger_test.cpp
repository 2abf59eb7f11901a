/*
 * Runs small physics scenes and checks what trigger colliders tell the components on the two nodes
 * of an overlapping pair: an entry when the overlap begins and an exit when it ends. An overlap
 * may end by motion, by a collider leaving the world or by the pair being ignored. The handler
 * components below either record events or interfere from inside the entry handler, by destroying,
 * deactivating or throwing. Nothing is reported until the world is stepped, so the tests set up,
 * step, then read the logs and the world's counts. The first test builds whole runtimes of its own
 * to compare event order; the rest use the shared fixture.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/class_table.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using PhysicsTriggerTest = PhysicsFixture;

// Destroys every node that enters, from inside the entry handler.
class Destroyer : public Component {
 public:
  // Counts calls, so a test can tell five bodies entering once each from one body being reported
  // again after its destruction was asked for.
  int entries = 0;
  void HandleTriggerEntry(Collider& other) {
    ++entries;
    runtime().scene().Destroy(&other.node());
  }
};

// Deactivates every node that enters, at once, from inside the entry handler.
class Deactivator : public Component {
 public:
  // SetActive takes the collider out of the world during the call, so the pair being reported
  // loses one side while its events are still being handed out.
  void HandleTriggerEntry(Collider& other) { other.node().SetActive(false); }
};

// Writes every trigger event of its node, with the node's name, into one shared list.
class SharedLog : public Component {
 public:
  // Not owned, and used without a null check: it has to be set before the first step that can
  // bring an event.
  std::vector<std::string>* sink = nullptr;
  void HandleTriggerEntry(Collider& other) { Note("enter", other); }
  void HandleTriggerExit(Collider& other) { Note("exit", other); }

 private:
  void Note(const char* what, Collider& other) {
    // The receiving node comes first, as in "Gate enter Body0" and "Body0 enter Gate", so one list
    // shows both the order of pairs and the order of sides within a pair.
    sink->push_back(node().name() + " " + what + " " + other.node().name());
  }
};

// Twelve bodies cross a trigger side by side, entering in one step and leaving in another;
// `padding` blocks of memory taken between them put them at other addresses.
std::vector<std::string> CrossTogether(int padding) {
  // Declared before the runtime so that the blocks stay taken for the runtime's whole life; freed
  // earlier, their addresses could be used again by later nodes and undo the shift.
  std::vector<std::unique_ptr<char[]>> spacers;
  Runtime runtime(TestProject(), ".", nullptr);
  runtime.log().SetConsole(false);
  std::vector<std::string> events;
  auto add = [&](const std::string& name, Vec3 at, Vec3 size, bool body, bool trigger) {
    // With a padding of 3, blocks of 64, 112 and 160 bytes go in before each node; with 0 there
    // are none, which gives the reference run.
    for (int i = 0; i < padding; ++i)
      spacers.push_back(std::make_unique<char[]>(64 + 48 * static_cast<std::size_t>(i)));
    Node* node = runtime.scene().CreateNode(name);
    node->SetPosition(at);
    if (body) {
      auto* rb = node->AddComponent<RigidBody>();
      rb->SetUseGravity(false);
      rb->SetVelocity({5, 0, 0});
    }
    auto* box = node->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    node->AddComponent<SharedLog>()->sink = &events;
  };
  add("Gate", {0, 0, 0}, {1, 40, 1}, false, true);
  // The bodies sit at heights from -9 to 7.5, within the gate's 20 either way, and 1.5 apart at a
  // size of 0.5, so they never touch each other. All share one x and one speed: they meet the gate
  // at about x = -0.75 and clear it at 0.75, which makes twelve events of a kind fall due in the
  // same step.
  for (int i = 0; i < 12; ++i)
    add("Body" + std::to_string(i), {-3, 1.5f * static_cast<float>(i) - 9, 0}, {0.5f, 0.5f, 0.5f},
        true, false);
  for (int i = 0; i < 60; ++i)
    runtime.RunFrame(runtime.project().fixed_delta);
  return events;
}

// Handlers are told in an order of their own, not in the order of where things happen to lie
// in memory: that order changes from run to run, and what the handlers do can change the game.
TEST(PhysicsTriggerOrder, HandlersRunInTheSameOrderWhereverTheCollidersLie) {
  std::vector<std::string> first = CrossTogether(0);
  // Stops here if events are missing, since two equally short lists would compare equal below and
  // prove nothing about order.
  ASSERT_EQ(first.size(), 48u);  // 12 entries and 12 exits, told to both sides
  for (int padding : {1, 3, 7})
    EXPECT_EQ(CrossTogether(padding), first) << "padding " << padding;
}

// At 5 units a second and 0.02 seconds a step, 60 steps carry the mover from x = -3 to 3, right
// through the trigger. The exact lists also show that the steps spent inside bring no repeated
// entry.
TEST_F(PhysicsTriggerTest, EntryAndExitOncePerPairOnBothNodes) {
  BoxCollider* trigger = Box("Trigger", {0, 0, 0}, {2, 2, 2}, 0, true);
  auto* trigger_log = trigger->node().AddComponent<TriggerLog>();
  BoxCollider* mover = Drifter("Mover", {-3, 0, 0}, {5, 0, 0});
  auto* mover_log = mover->node().AddComponent<TriggerLog>();
  // A trigger does not push what goes through it.
  Steps(60);
  EXPECT_NEAR(mover->node().Get<RigidBody>()->velocity().x, 5, 1e-3f);
  EXPECT_THAT(trigger_log->events, ElementsAre("enter Mover", "exit Mover"));
  EXPECT_THAT(mover_log->events, ElementsAre("enter Trigger", "exit Trigger"));
  // A pair is counted only while it overlaps, so a leftover here would mean the exit was told but
  // the pair kept.
  EXPECT_EQ(world().counts().trigger_pairs, 0u);
}

// Throws from its entry handler.
class ThrowsOnEntry : public Component {
 public:
  int entries = 0;
  void HandleTriggerEntry(Collider&) {
    ++entries;
    throw std::runtime_error("no room in the trigger");
  }
};

// The fault must stay with the component that threw: the log on the same node and the log on the
// mover still get their events.
TEST_F(PhysicsTriggerTest, AThrowingTriggerHandlerIsReportedAndDisabledAndTheOtherSideIsTold) {
  std::vector<std::string> errors;
  runtime_.log().AddSink([&](LogLevel level, const std::string& line) {
    if (level == LogLevel::kError) errors.push_back(line);
  });
  BoxCollider* trigger = Box("Trigger", {0, 0, 0}, {2, 2, 2}, 0, true);
  auto* thrower = trigger->node().AddComponent<ThrowsOnEntry>();
  auto* trigger_log = trigger->node().AddComponent<TriggerLog>();
  BoxCollider* mover = Drifter("Mover", {-3, 0, 0}, {5, 0, 0});
  auto* mover_log = mover->node().AddComponent<TriggerLog>();
  Drifter("Second", {-6, 0, 0}, {5, 0, 0});
  // The second body starts at x = -6 and needs more than the usual 60 steps, which would leave it
  // at 0, still inside; 90 steps bring it to 3 and out.
  Steps(90);
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  EXPECT_NE(
      errors[0].find("scene: HandleTriggerEntry of ThrowsOnEntry on \"Trigger\" threw: no room"),
      std::string::npos)
      << errors[0];
  EXPECT_EQ(thrower->entries, 1) << "disabled after its fault: the second body is not told";
  EXPECT_FALSE(thrower->enabled());
  EXPECT_THAT(trigger_log->events,
              ElementsAre("enter Mover", "exit Mover", "enter Second", "exit Second"));
  EXPECT_THAT(mover_log->events, ElementsAre("enter Trigger", "exit Trigger"));
}

// Pairs are kept per collider, not per body or node, so the same name is logged twice.
TEST_F(PhysicsTriggerTest, BodyWithTwoCollidersEntersOncePerCollider) {
  BoxCollider* trigger = Box("Trigger", {0, -3, 0}, {4, 1, 4}, 0, true);
  auto* log = trigger->node().AddComponent<TriggerLog>();
  BoxCollider* first = Box("Twin", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 1);
  auto* second = first->node().AddComponent<BoxCollider>();
  second->SetSize({0.5f, 0.5f, 0.5f});
  second->SetCenter({1, 0, 0});
  // The step count is bounded on both sides: the boxes reach the trigger after falling 2.25 units
  // and would leave it after 3.75, and the check needs both still inside.
  Steps(40);
  EXPECT_THAT(log->events, ElementsAre("enter Twin", "enter Twin"));
  EXPECT_EQ(world().counts().trigger_pairs, 2u);
}

TEST_F(PhysicsTriggerTest, ColliderLeavingTheWorldInsideATriggerGetsItsExit) {
  struct Case {
    const char* what;
    // Plain function pointers are enough because the lambdas capture nothing; scene and collider
    // are passed in.
    void (*leave)(Scene&, BoxCollider&);
    // Tells the clean-up whether the node is already gone, since `inside` must not be used after
    // its node was destroyed.
    bool destroyed;
  };
  const Case cases[] = {
      {"node deactivated", [](Scene&, BoxCollider& c) { c.node().SetActive(false); }, false},
      {"collider disabled", [](Scene&, BoxCollider& c) { c.SetEnabled(false); }, false},
      {"node destroyed", [](Scene& s, BoxCollider& c) { s.Destroy(&c.node()); }, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    BoxCollider* trigger = Box("Trigger", {0, 0, 0}, {2, 2, 2}, 0, true);
    auto* log = trigger->node().AddComponent<TriggerLog>();
    BoxCollider* inside = Drifter("Inside", {0, 0, 0}, {});
    Steps(2);
    ASSERT_THAT(log->events, ElementsAre("enter Inside"));
    k.leave(scene(), *inside);
    Steps(2);
    EXPECT_THAT(log->events, ElementsAre("enter Inside", "exit Inside"));
    scene().Destroy(&trigger->node());
    if (!k.destroyed) scene().Destroy(&inside->node());
    Steps(1);
    // Each case has to leave an empty world, or its colliders would add events to the next one,
    // which uses the same place.
    EXPECT_EQ(world().counts().objects, 0u);
  }
}

TEST_F(PhysicsTriggerTest, HandlersMayDestroyOrDeactivateWhatEnters) {
  BoxCollider* pit = Box("Pit", {0, -3, 0}, {6, 1, 6}, 0, true);
  auto* destroyer = pit->node().AddComponent<Destroyer>();
  BoxCollider* gate = Box("Gate", {10, -3, 0}, {6, 1, 6}, 0, true);
  gate->node().AddComponent<Deactivator>();
  // The drops stand 1 apart at a width of 0.5, all over the 6 wide pit, and fall side by side, so
  // several can enter in one step while the handler is destroying them.
  for (int i = 0; i < 5; ++i)
    Box("Drop" + std::to_string(i), {i - 2.0f, 0, 0}, {0.5f, 0.5f, 0.5f}, 1);
  BoxCollider* stopped = Box("Stopped", {10, 0, 0}, {0.5f, 0.5f, 0.5f}, 1);
  Steps(40);
  EXPECT_EQ(destroyer->entries, 5);
  EXPECT_FALSE(stopped->node().active_self());
  EXPECT_EQ(scene().root_count(), 3u);  // the pit, the gate and the deactivated box
  EXPECT_EQ(world().counts().bodies, 0u);
  EXPECT_EQ(world().counts().trigger_pairs, 0u);
}

TEST_F(PhysicsTriggerTest, IgnoredPairNeverEntersAndIgnoringInsideExits) {
  BoxCollider* trigger = Box("Trigger", {0, 0, 0}, {2, 2, 2}, 0, true);
  auto* log = trigger->node().AddComponent<TriggerLog>();
  BoxCollider* ignored = Drifter("Ignored", {0, 0, 0}, {});
  world().IgnoreCollision(*trigger, *ignored);
  BoxCollider* seen = Drifter("Seen", {0.5f, 0, 0}, {});
  Steps(3);
  EXPECT_THAT(log->events, ElementsAre("enter Seen"));
  // The arguments are in the other order than in the call above: a pair is the same whichever
  // collider is named first.
  world().IgnoreCollision(*seen, *trigger);
  Steps(1);
  EXPECT_THAT(log->events, ElementsAre("enter Seen", "exit Seen"));
  world().IgnoreCollision(*seen, *trigger, false);
  world().IgnoreCollision(*ignored, *trigger, false);
  Steps(1);
  // Guards the iterator arithmetic below, which skips the two events already checked.
  ASSERT_EQ(log->events.size(), 4u);
  // Both pairs come back in the same step, and this test leaves their order open.
  EXPECT_THAT(std::vector<std::string>(log->events.begin() + 2, log->events.end()),
              UnorderedElementsAre("enter Ignored", "enter Seen"));
}

TEST_F(PhysicsTriggerTest, TriggerOnAChildFollowsAMovingBody) {
  // A body without colliders of its own, carrying a trigger on a child node.
  Node* carrier = scene().CreateNode("Carrier");
  auto* body = carrier->AddComponent<RigidBody>();
  body->SetUseGravity(false);
  // Axis 1 is y; the lock lets the check at the end expect the catcher's height to be exactly -2.
  body->SetPositionLock(1, true);
  Node* catcher = carrier->CreateChild("Catcher");
  catcher->SetLocalPosition({0, -2, 0});
  auto* box = catcher->AddComponent<BoxCollider>();
  box->SetSize({1, 1, 1});
  box->SetTrigger(true);
  auto* log = catcher->AddComponent<TriggerLog>();
  BoxCollider* waiting = Drifter("Waiting", {6, -2, 0}, {});
  Steps(1);
  // Stops at the first event, so the position checked afterwards is where the entry happened. At
  // 0.1 units a step, the limit of 100 steps allows 10 units of travel, well past the waiting body
  // at x = 6, and ends the loop if no entry comes.
  for (int i = 0; i < 100 && log->events.empty(); ++i) {
    body->SetVelocity({5, 0, 0});
    Steps(1);
  }
  EXPECT_THAT(log->events, ElementsAre("enter Waiting"));
  EXPECT_NEAR(catcher->position().x, 6, 1.0f);
  EXPECT_FLOAT_EQ(catcher->position().y, -2);
  (void)waiting;
}

}  // namespace
}  // namespace engine::testing
