// The frame's contract: systems run at their places whatever was made first, a throwing
// handler is reported and disabled while the frame goes on, and pointer edges reach the next
// physics step even from a frame that has none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/audio/mixer.h"
#include "engine/scene/class_table.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/view/screen.h"
#include "recorder.h"

namespace {

using engine::Json;
using engine::Node;
using Journal = std::vector<std::string>;

// Notes the animation events it is called with.
class EventNotes : public engine::Component {
 public:
  Journal* journal = nullptr;
  void Hit() {
    if (journal) journal->push_back("animation event");
  }
  // The clip's event holds only the text "Hit"; this entry is what lets it find the method.
  static void Describe(engine::ClassBuilder<EventNotes>& c) { c.Method("Hit", &EventNotes::Hit); }
};

// One frame in which a button is clicked and an animation event fires, with the UI and the
// animation systems made in the order given.
Journal ClickAndEventInOneFrame(bool animation_first) {
  // Declared before the runtime so that it is destroyed after it: the components and the click
  // listener keep pointers to it.
  Journal journal;
  auto rt = test::MakeRuntime();
  rt->Service<engine::Screen>().SetSize(1080, 1920);
  auto make_animated = [&] {
    Node* hero = rt->scene().CreateNode("Hero");
    hero->AddComponent<EventNotes>()->journal = &journal;
    auto* animator = hero->AddComponent<engine::Animator>();
    // The event lies at 0.07 s. Frames of 0.05 s end at 0.05 and 0.10, so it fires in the second
    // frame, the same one that sees the pointer go up.
    animator->SetController(engine::AnimatorController::FromJson(
        Json::parse(R"({"clips": {"C": {"length": 1, "events": [{"time": 0.07, "method": "Hit"}]}},
                        "layers": [{"states": [{"name": "C", "clip": "C"}]}]})"),
        "inline.json", nullptr));
    // Asking for the system is what makes it, so the order of these two lambdas is the order of
    // creation under test.
    rt->System<engine::AnimationSystem>();
  };
  auto make_button = [&] {
    Node* canvas = rt->scene().CreateNode("Canvas");
    canvas->AddComponent<engine::Canvas>();
    Node* button = canvas->CreateChild("Button");
    button->AddComponent<engine::UiRect>()->SetSizeDelta({400, 400});
    button->AddComponent<engine::Image>();
    button->AddComponent<engine::Button>()->AddClickListener([&] { journal.push_back("click"); });
    rt->System<engine::UiSystem>();
  };
  if (animation_first) {
    make_animated();
    make_button();
  } else {
    make_button();
    make_animated();
  }
  rt->System<engine::Mixer>();
  // The centre of the 1080 by 1920 screen, where the button lies. The press alone is no click;
  // that waits for the release in the second frame.
  rt->input().FeedPointerDown({540, 960});
  rt->RunFrame(0.05f);
  // Splits the journal by frame: an entry before this mark would have come a frame too early.
  journal.push_back("frame 2");
  rt->input().FeedPointerUp();
  rt->RunFrame(0.05f);
  journal.push_back("end");
  return journal;
}

TEST(FrameOrder, SystemsRunAtTheirPlacesWhicheverContentMadeFirst) {
  Journal ui_first = ClickAndEventInOneFrame(false);
  Journal animation_first = ClickAndEventInOneFrame(true);
  EXPECT_EQ(ui_first, (Journal{"frame 2", "click", "animation event", "end"}));
  // Both orders must give the same journal, with the click ahead of the animation event. If
  // systems ran in order of creation, the two runs would differ.
  EXPECT_EQ(animation_first, ui_first);
}

TEST(FrameOrder, ServicesAreNotFrameSystemsAndSystemsKeepTheirOrder) {
  auto rt = test::MakeRuntime();
  engine::Screen& screen = rt->Service<engine::Screen>();
  EXPECT_EQ(&rt->Service<engine::Screen>(), &screen) << "one of each";
  // Looking a system up does not make it: nothing has asked for the mixer here, so the answer is
  // null.
  EXPECT_EQ(rt->FindSystem<engine::Mixer>(), nullptr);
  // Compared at compile time: the UI comes first, then animation, then the mixer.
  static_assert(engine::Mixer::kPlace > engine::AnimationSystem::kPlace);
  static_assert(engine::AnimationSystem::kPlace > engine::UiSystem::kPlace);
}

// Throws from the handler it is told to, once.
class Thrower : public engine::Component {
 public:
  std::string when;
  Journal* journal = nullptr;
  // Notes the call before it may throw, so the journal also holds the call that failed.
  void Maybe(const char* handler) {
    if (journal) journal->push_back(std::string("thrower:") + handler);
    if (when == handler) {
      // Cleared before the throw so that the fault happens once. Were the component wrongly kept
      // enabled, its later calls would show up as journal entries, not as more errors.
      when.clear();
      throw std::runtime_error("boom in " + std::string(handler));
    }
  }
  void HandleCreate() { Maybe("create"); }
  void HandleFirstFrame() { Maybe("first"); }
  void HandlePhysicsStep() { Maybe("physics"); }
  void HandleFrame() { Maybe("frame"); }
  void HandleLateFrame() { Maybe("late"); }
  void HandleDestroy() { Maybe("destroy"); }
  void Explode() { Maybe("delayed"); }
  // Explode is listed because CallLater finds it by name; the handlers run without being listed.
  static void Describe(engine::ClassBuilder<Thrower>& c) {
    c.Field("when", &Thrower::when);
    c.Method("Explode", &Thrower::Explode);
  }
};

// One place to fail. The first text picks the handler and ends the exception's message, while the
// second is how the log describes the call, which for a delayed call includes the method's name.
struct FaultCase {
  const char* when;
  const char* handler;  // as the error names it
  bool disabled;        // a destroyed component is not disabled: it is gone
};

class HandlerFault : public testing::TestWithParam<FaultCase> {};

// Runs the same scene for each case, lets the fault happen, then empties the journal and judges
// one further frame. That last frame shows who is still being called.
TEST_P(HandlerFault, IsReportedOnceAndDisablesOnlyThatComponentWhileTheFrameGoesOn) {
  const FaultCase& c = GetParam();
  Journal journal;
  Journal errors;
  auto rt = test::MakeRuntime();
  rt->log().AddSink([&](engine::LogLevel level, const std::string& line) {
    if (level == engine::LogLevel::kError) errors.push_back(line);
  });
  Node* stage = rt->scene().CreateNode("Stage");
  // Kept inactive while the components are set up. On an active node the creation handler would
  // run inside AddComponent, before the fault is chosen, and the "create" case would never throw.
  stage->SetActive(false);
  Node* node = stage->CreateChild("Boss");
  auto* thrower = node->AddComponent<Thrower>();
  thrower->when = c.when;
  thrower->journal = &journal;
  // Created after the faulty node, to show that the fault does not keep a later sibling from
  // running.
  auto* after = stage->CreateChild("After")->AddComponent<test::Recorder>();
  after->journal = &journal;
  after->label = "after";
  thrower->CallLater("Explode", 0);
  // In the "create" case the throw happens inside this call, and must be caught and logged there
  // instead of reaching the test.
  stage->SetActive(true);

  // A physics step is 0.02 s, so each of these frames is long enough for one, and the "physics"
  // case gets its turn.
  rt->RunFrame(0.02f);
  rt->RunFrame(0.02f);
  // Only this case destroys the node. The others still read the thrower afterwards, so it must
  // stay alive.
  if (std::string(c.when) == "destroy") {
    rt->scene().Destroy(node);
    rt->RunFrame(0.02f);
  }
  journal.clear();
  rt->RunFrame(0.02f);

  // Stops the test on a mismatch, as the next line reads the first element.
  ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
  const std::string& e = errors[0];
  EXPECT_NE(e.find(std::string("scene: ") + c.handler + " of Thrower on \"Stage/Boss\""),
            std::string::npos)
      << e;
  EXPECT_NE(e.find(std::string("boom in ") + c.when), std::string::npos) << e;
  // The in-frame mark must be taken back even when a handler threw during the frame.
  EXPECT_FALSE(rt->in_frame());
  if (c.disabled) {
    EXPECT_FALSE(thrower->enabled());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string& s) { return s.rfind("thrower:", 0) == 0; }),
              0)
        << "a disabled component's handlers stop";
  }
  // The other component keeps running, in the faulty frame and after it.
  EXPECT_NE(std::find(journal.begin(), journal.end(), "after:frame"), journal.end());
  EXPECT_NE(std::find(journal.begin(), journal.end(), "after:physics"), journal.end());
}

INSTANTIATE_TEST_SUITE_P(Handlers, HandlerFault,
                         testing::Values(FaultCase{"create", "HandleCreate", true},
                                         FaultCase{"first", "HandleFirstFrame", true},
                                         FaultCase{"physics", "HandlePhysicsStep", true},
                                         FaultCase{"frame", "HandleFrame", true},
                                         FaultCase{"late", "HandleLateFrame", true},
                                         FaultCase{"delayed", "delayed call Explode", true},
                                         FaultCase{"destroy", "HandleDestroy", false}),
                         [](const testing::TestParamInfo<FaultCase>& i) {
                           // Becomes the last part of the test's name, so it must be unique and
                           // made of letters, digits or underscores.
                           return std::string(i.param.when);
                         });

TEST(HandlerFault, AFaultInTheMiddleOfAListLeavesTheRestOfTheWalkAndTheNextFrames) {
  Journal journal;
  auto rt = test::MakeRuntime();
  rt->log().SetConsole(false);
  std::vector<Thrower*> throwers;
  for (int i = 0; i < 5; ++i) {
    auto* t = rt->scene().CreateNode("T" + std::to_string(i))->AddComponent<Thrower>();
    t->journal = &journal;
    throwers.push_back(t);
  }
  rt->RunFrame(0.01f);  // first frames
  // Two faults with a healthy neighbour after each: if a faulty entry were erased from the list
  // during the walk, the one behind it could be skipped.
  throwers[1]->when = "frame";
  throwers[3]->when = "frame";
  journal.clear();
  rt->RunFrame(0.01f);
  // All five were reached, since a thrower notes its call before throwing.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "thrower:frame"), 5);
  journal.clear();
  rt->RunFrame(0.01f);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "thrower:frame"), 3);
  // The disabled two have left the list of frame handlers; they are not merely passed over.
  EXPECT_EQ(rt->scene().frame_handler_count(), 3u);
}

// Counts the presses and releases its physics-step and per-frame handlers see.
class EdgeCounter : public engine::Component {
 public:
  int step_presses = 0, step_releases = 0, frame_presses = 0, frame_releases = 0;
  void HandlePhysicsStep() {
    // The query's true or false is added as 1 or 0, so an edge seen by two steps would count
    // twice.
    step_presses += runtime().input().PointerPressed();
    step_releases += runtime().input().PointerReleased();
  }
  void HandleFrame() {
    frame_presses += runtime().input().PointerPressed();
    frame_releases += runtime().input().PointerReleased();
  }
};

TEST(InputEdges, AOneFrameTapInAnyPhaseOfTheStepPatternReachesOneStepAndOneFrame) {
  // 60 frames against 50 steps a second: one frame in six has no step.
  for (int phase = 0; phase < 6; ++phase) {
    // A new runtime for each phase restarts the step pattern. The first six frames are a warm-up;
    // the tap then falls on each of the next six in turn.
    auto rt = test::MakeRuntime();
    auto* counter = rt->scene().CreateNode("Counter")->AddComponent<EdgeCounter>();
    for (int i = 0; i < 12; ++i) {
      if (i == 6 + phase) {
        // Down and up arrive before the same frame, so the pointer is no longer held when handlers
        // run. Phase 0 ends its frame at 0.117 s, between the steps due at 0.10 and 0.12, so both
        // edges must wait for the next frame's step.
        rt->input().FeedPointerDown({10, 10});
        rt->input().FeedPointerUp();
      }
      rt->RunFrame(1.0f / 60);
    }
    // Exactly one: the edge is neither lost in a frame without a step nor repeated by a later
    // step.
    EXPECT_EQ(counter->step_presses, 1) << "phase " << phase;
    EXPECT_EQ(counter->step_releases, 1) << "phase " << phase;
    EXPECT_EQ(counter->frame_presses, 1) << "phase " << phase;
    EXPECT_EQ(counter->frame_releases, 1) << "phase " << phase;
  }
}

TEST(InputEdges, StepsSeeAnEdgeOnceAndKeysToo) {
  engine::Input input;
  input.FeedPointerDown({1, 2});
  input.FeedKey("W", true);
  input.EndFrame();  // a frame with no step
  // Outside a step the queries answer for the frame, whose edges have just ended.
  EXPECT_FALSE(input.PointerPressed());
  EXPECT_FALSE(input.KeyPressed("W"));
  // From here until the step ends, the same queries answer with the edges gathered since the last
  // step.
  input.BeginPhysicsStep();
  EXPECT_TRUE(input.PointerPressed());
  EXPECT_TRUE(input.KeyPressed("W"));
  EXPECT_TRUE(input.PointerHeld());
  input.EndPhysicsStep();
  input.BeginPhysicsStep();  // a second step of the same frame
  // The first step used the edges up. Held is a state and not an edge, so the key still reads as
  // held.
  EXPECT_FALSE(input.PointerPressed());
  EXPECT_FALSE(input.KeyPressed("W"));
  EXPECT_TRUE(input.KeyHeld("W"));
  input.EndPhysicsStep();
}

}  // namespace

// The classes above, by name for the content files of these tests.
IRONSINK_COMPONENT(EventNotes);
IRONSINK_COMPONENT(Thrower);
IRONSINK_COMPONENT(EdgeCounter);
