/*
 * Drives a runtime frame by frame to check calls that components schedule by method name and
 * delay. CallLater puts a call in the runtime's delayed_calls list, RunFrame moves time on and
 * runs what is due, and CancelCall or the component's destruction takes calls out early. Recorders
 * write their pings and chimes to a shared journal, and count() shows what is still pending.
 */
#include <gtest/gtest.h>

#include "recorder.h"

namespace {

// The sink captures this, so use the object where it was constructed: a copy would have its own
// lines, which the sink never fills.
struct Errors {
  std::vector<std::string> lines;
  explicit Errors(engine::Runtime& rt) {
    rt.log().AddSink([this](engine::LogLevel l, const std::string& m) {
      if (l == engine::LogLevel::kError) lines.push_back(m);
    });
  }
};

TEST(DelayedCall, RunsAtTheFirstFrameAfterItsDelay) {
  std::vector<std::string> j;
  auto rt = test::MakeRuntime();
  auto* r = rt->scene().CreateNode("N")->AddComponent<test::Recorder>();
  rt->RunFrame(0.1f);
  r->journal = &j;
  // Scheduled at t = 0.1, so it is due at 0.35 and waits for the frame that reaches 0.4.
  r->CallLater("Ping", 0.25f);
  r->CallLater("Ping", 0);
  auto pings = [&] { return std::count(j.begin(), j.end(), "r:ping"); };
  EXPECT_EQ(pings(), 0) << "never inside the scheduling call";
  rt->RunFrame(0.1f);  // t = 0.2
  EXPECT_EQ(pings(), 1);
  rt->RunFrame(0.1f);  // t = 0.3 < 0.35
  EXPECT_EQ(pings(), 1);
  rt->RunFrame(0.1f);  // t = 0.4
  EXPECT_EQ(pings(), 2);
}

TEST(DelayedCall, IsDroppedWhenItsComponentIsDestroyed) {
  auto rt = test::MakeRuntime();
  engine::Node* n = rt->scene().CreateNode("N");
  auto* r = n->AddComponent<test::Recorder>();
  r->CallLater("Ping", 1);
  rt->scene().Destroy(n);
  rt->RunFrame(0.1f);
  EXPECT_EQ(rt->delayed_calls().count(), 0u);
  // Twenty frames of 0.1 s pass the call's due time of 1 s.
  for (int i = 0; i < 20; ++i)
    rt->RunFrame(0.1f);  // nothing left to call: ASan would see it
}

TEST(DelayedCall, UnknownNamesLogOneErrorAndDoNothingElse) {
  std::vector<std::string> j;
  auto rt = test::MakeRuntime();
  Errors errors(*rt);
  engine::Node* n = rt->scene().CreateNode("N");
  auto* r = n->AddComponent<test::Recorder>();
  r->CallLater("NoSuchMethod", 0.1f);
  // The name is checked while scheduling, so nothing is left pending for a later frame.
  EXPECT_EQ(rt->delayed_calls().count(), 0u);
  ASSERT_EQ(errors.lines.size(), 1u);
  EXPECT_NE(errors.lines[0].find("Recorder"), std::string::npos);
  EXPECT_NE(errors.lines[0].find("NoSuchMethod"), std::string::npos);

  r->journal = &j;
  EXPECT_EQ(n->CallByName("Ping"), 1);
  EXPECT_EQ(n->CallByName("Pong"), 0);
  EXPECT_EQ(j, (std::vector<std::string>{"r:ping"}));
  // One error came from CallLater and the second from CallByName("Pong").
  EXPECT_EQ(errors.lines.size(), 2u);
}

TEST(DelayedCall, CancellingDropsOnlyThatComponentsCallsOfThatName) {
  std::vector<std::string> j;
  auto rt = test::MakeRuntime();
  auto* a = rt->scene().CreateNode("A")->AddComponent<test::Recorder>();
  auto* b = rt->scene().CreateNode("B")->AddComponent<test::Recorder>();
  a->journal = b->journal = &j;
  b->label = "b";
  a->CallLater("Ping", 0.1f);
  a->CallLater("Ping", 0.3f);
  a->CallLater("Chime", 0.2f);
  b->CallLater("Ping", 0.2f);
  EXPECT_EQ(a->CancelCall("Ping"), 2u);
  EXPECT_EQ(a->CancelCall("Ping"), 0u) << "nothing pending is no error";
  EXPECT_EQ(b->CancelCall("NoSuchMethod"), 0u);
  a->CallLater("Ping", 0.4f);  // scheduled after the cancel: it runs
  for (int i = 0; i < 6; ++i)
    rt->RunFrame(0.1f);
  std::vector<std::string> calls;  // the journal without the handlers
  for (const std::string& line : j)
    if (line.ends_with("ping") || line.ends_with("chime")) calls.push_back(line);
  // Both 0.2 s calls run in the order they were scheduled, then a's late ping at 0.4 s.
  EXPECT_EQ(calls, (std::vector<std::string>{"r:chime", "b:ping", "r:ping"}));
  EXPECT_EQ(rt->delayed_calls().count(), 0u);
}

}  // namespace
