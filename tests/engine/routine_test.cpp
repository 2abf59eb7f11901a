/*
 * Checks coroutine routines started on components: when they resume, what ends them and whether
 * their frames are freed. The test components log or count as they go, while the tests step a
 * runtime by hand in frames of 0.1 s and compare the progress after each step. A routine runs at
 * once up to its first wait, so its first entry or tick exists before any frame has run.
 */
#include <gtest/gtest.h>

#include "engine/loop/routine.h"
#include "engine/scene/class_table.h"
#include "recorder.h"

namespace {

// Counts live instances, to show that ended routines free their locals.
struct Probe {
  // A routine's Probe lives in its coroutine frame, so this count falls back to zero only once
  // every such frame has been destroyed. It is shared by the tests in this process, so each must
  // leave it at zero.
  static inline int live = 0;
  Probe() { ++live; }
  Probe(const Probe&) { ++live; }
  ~Probe() { --live; }
};

class Runner : public engine::Component {
 public:
  std::vector<std::string> log;

  engine::Routine Waits() {
    Probe probe;
    log.push_back("start");
    co_await engine::WaitSeconds{0.5f};
    log.push_back("after 0.5");
    co_await engine::NextFrame{};
    log.push_back("next frame");
    co_await Child();
    log.push_back("child done");
  }
  engine::Routine Child() {
    Probe probe;
    log.push_back("child");
    co_await engine::WaitSeconds{0.1f};
    log.push_back("child woke");
  }
  engine::Routine Forever() {
    Probe probe;
    for (;;)
      co_await engine::NextFrame{};
  }
  engine::Routine SwitchesOwnNodeOff() {
    Probe probe;
    co_await engine::NextFrame{};
    // Switching the node off ends this routine, but not in the middle of a step: the code runs on
    // to the next co_await and is not resumed from there.
    node().SetActive(false);
    log.push_back("still running after deactivation");
    co_await engine::NextFrame{};
    log.push_back("never");
  }
};

void Frames(engine::Runtime& rt, int n) {
  for (int i = 0; i < n; ++i)
    rt.RunFrame(0.1f);
}

TEST(Routine, WaitsForSecondsFramesAndChildren) {
  auto rt = test::MakeRuntime();
  auto* r = rt->scene().CreateNode("N")->AddComponent<Runner>();
  r->StartRoutine(r->Waits());
  EXPECT_EQ(r->log, (std::vector<std::string>{"start"})) << "runs at once up to its first wait";
  Frames(*rt, 4);
  // Four frames make 0.4 s, still short of the 0.5 s wait.
  EXPECT_EQ(r->log.size(), 1u);
  Frames(*rt, 1);  // t = 0.5
  EXPECT_EQ(r->log.back(), "after 0.5");
  // One frame carries the routine past NextFrame and into Child, which logs and then waits 0.1 s
  // of its own.
  Frames(*rt, 1);
  EXPECT_EQ(r->log.back(), "child") << "the child starts at once";
  // The child wakes and ends, and its parent goes on within the same frame.
  Frames(*rt, 1);
  EXPECT_EQ(r->log, (std::vector<std::string>{"start", "after 0.5", "next frame", "child",
                                              "child woke", "child done"}));
  EXPECT_EQ(rt->routines().count(), 0u);
  EXPECT_EQ(Probe::live, 0);
}

TEST(Routine, EndsWithItsComponentOrItsNodeAndFreesItsFrame) {
  auto rt = test::MakeRuntime();
  engine::Node* a = rt->scene().CreateNode("A");
  auto* ra = a->AddComponent<Runner>();
  ra->StartRoutine(ra->Forever());
  engine::Node* b = rt->scene().CreateNode("B");
  auto* rb = b->AddComponent<Runner>();
  rb->StartRoutine(rb->Forever());
  engine::Node* c = rt->scene().CreateNode("C");
  auto* rc = c->AddComponent<Runner>();
  rc->StartRoutine(rc->SwitchesOwnNodeOff());
  Frames(*rt, 3);
  // Three routines were started; the one that switched its own node off has gone, and those on A
  // and B remain.
  EXPECT_EQ(Probe::live, 2);
  EXPECT_EQ(rc->log, (std::vector<std::string>{"still running after deactivation"}));

  // Deactivation frees the coroutine frame at once, whereas Destroy below needs the end of a
  // frame.
  a->SetActive(false);
  EXPECT_EQ(Probe::live, 1);
  rt->scene().Destroy(b);
  Frames(*rt, 1);
  EXPECT_EQ(Probe::live, 0);
  EXPECT_EQ(rt->routines().count(), 0u);

  // A disabled component keeps its routines; only its node's activity ends them.
  ra->SetEnabled(false);
  a->SetActive(true);
  ra->StartRoutine(ra->Forever());
  Frames(*rt, 1);
  // Only the newly started routine counts: activating the node again does not bring back the one
  // that ended with it.
  EXPECT_EQ(rt->routines().count(), 1u);
}

TEST(Routine, AThrowingRoutineEndsWithOneLoggedError) {
  auto rt = test::MakeRuntime();
  std::vector<std::string> errors;
  rt->log().AddSink([&](engine::LogLevel l, const std::string& m) {
    if (l == engine::LogLevel::kError) errors.push_back(m);
  });
  struct Thrower : engine::Component {
    engine::Routine Go() {
      co_await engine::NextFrame{};
      throw std::runtime_error("boom");
    }
  };
  auto* t = rt->scene().CreateNode("T")->AddComponent<Thrower>();
  t->StartRoutine(t->Go());
  // The first frame resumes the routine into its throw; the second shows that it is not resumed or
  // reported again.
  Frames(*rt, 2);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("boom"), std::string::npos);
  EXPECT_EQ(rt->routines().count(), 0u);
}

}  // namespace

namespace {

// Starting a game attempt again ends what the previous one left running below its root.
class Tally : public engine::Component {
 public:
  int ticks = 0, calls = 0;
  engine::Routine Ticks() {
    for (;;) {
      ++ticks;
      co_await engine::NextFrame{};
    }
  }
  void Call() { ++calls; }
  static void Describe(engine::ClassBuilder<Tally>& c) { c.Method("Call", &Tally::Call); }
};

}  // namespace

// Stands outside the unnamed namespace, which is closed above and opened again below for the test.
IRONSINK_COMPONENT(Tally);

namespace {

TEST(Routine, EndingTheWorkUnderANodeLeavesEverythingElseRunning) {
  auto rt = test::MakeRuntime();
  engine::Node* attempt = rt->scene().CreateNode("Attempt");
  engine::Node* hidden = attempt->CreateChild("Hidden");
  auto* below = attempt->CreateChild("Stage")->AddComponent<Tally>();
  auto* inactive = hidden->AddComponent<Tally>();
  auto* outside = rt->scene().CreateNode("Shell")->AddComponent<Tally>();
  // Each Tally has ticked once when this loop ends, and has a call due after 0.5 s.
  for (Tally* t : {below, inactive, outside}) {
    t->StartRoutine(t->Ticks());
    t->CallLater("Call", 0.5f);
  }
  hidden->SetActive(false);  // its routine ends with it; its delayed call stays
  rt->RunFrame(0.1f);
  rt->EndRoutinesAndCallsUnder(*attempt);
  for (int i = 0; i < 10; ++i)
    rt->RunFrame(0.1f);
  EXPECT_EQ(below->ticks, 2) << "started, one frame, then ended";
  EXPECT_EQ(below->calls, 0);
  // Hiding the node left this delayed call waiting, so zero shows that ending the work under a
  // node reaches its inactive descendants too.
  EXPECT_EQ(inactive->calls, 0);
  // One tick at the start and one for each of the 11 frames; the delayed call fell due once on the
  // way.
  EXPECT_EQ(outside->ticks, 12);
  EXPECT_EQ(outside->calls, 1);
}

}  // namespace
