#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/class_table.h"
#include "recorder.h"

namespace {

using Journal = std::vector<std::string>;

test::Recorder* AddRecorder(engine::Node* n, Journal& j, std::string label) {
  auto* r = n->AddComponent<test::Recorder>();
  r->journal = &j;
  r->label = std::move(label);
  return r;
}

// Adding a recorder runs its creation handler with journal unset, so tests set up inactive
// nodes first and activate them.
TEST(HandlerOrder, CreationAndEnableRunInsideTheActivatingCall) {
  Journal j;  // outlives the runtime, whose teardown still writes to it
  auto rt = test::MakeRuntime();
  engine::Node* screen = rt->scene().CreateNode("Screen");
  screen->SetActive(false);
  AddRecorder(screen, j, "a");
  AddRecorder(screen->CreateChild("Child"), j, "b");
  EXPECT_TRUE(j.empty());

  screen->SetActive(true);
  EXPECT_EQ(j, (Journal{"a:create", "a:enable", "b:create", "b:enable"}));

  j.clear();
  screen->SetActive(false);
  screen->SetActive(true);
  EXPECT_EQ(j, (Journal{"a:disable", "b:disable", "a:enable", "b:enable"})) << "creation runs once";
}

TEST(HandlerOrder, OneFrameRunsThePhasesInTheirOrder) {
  Journal j;  // outlives the runtime, whose teardown still writes to it
  auto rt = test::MakeRuntime();
  engine::Node* n = rt->scene().CreateNode("N");
  n->SetActive(false);
  auto* r = AddRecorder(n, j, "r");
  n->SetActive(true);
  r->CallLater("Ping", 0);
  j.clear();

  // 0.05 s: two physics steps of 0.02 s are due in this frame.
  rt->RunFrame(0.05f);
  EXPECT_EQ(j, (Journal{"r:first", "r:physics", "r:physics", "r:frame", "r:ping", "r:late"}));

  j.clear();
  rt->RunFrame(0.005f);  // the leftover 0.01 + 0.005 is short of a step
  EXPECT_EQ(j, (Journal{"r:frame", "r:late"}));
  rt->RunFrame(0.005f);
  EXPECT_EQ(std::count(j.begin(), j.end(), "r:physics"), 1);
}

TEST(HandlerOrder, DisabledComponentsAndInactiveNodesGetNoCalls) {
  Journal j;  // outlives the runtime, whose teardown still writes to it
  auto rt = test::MakeRuntime();
  engine::Node* n = rt->scene().CreateNode("N");
  auto* r = AddRecorder(n, j, "r");
  rt->RunFrame(0.02f);
  j.clear();

  r->SetEnabled(false);
  rt->RunFrame(0.02f);
  EXPECT_EQ(j, (Journal{"r:disable"}));
  j.clear();
  r->SetEnabled(true);
  n->SetActive(false);
  rt->RunFrame(0.02f);
  EXPECT_EQ(j, (Journal{"r:enable", "r:disable"}));
  j.clear();
  n->SetActive(true);
  rt->RunFrame(0.02f);
  EXPECT_EQ(j, (Journal{"r:enable", "r:physics", "r:frame", "r:late"}))
      << "the first-frame handler ran once only";
}

// A component that destroys and creates nodes from its own per-frame handler.
class Churner : public engine::Component {
 public:
  std::vector<std::string>* journal = nullptr;
  void HandleFrame() {
    if (auto* victim = node().Find("Victim")) {
      runtime().scene().Destroy(victim);
      auto* r = node().CreateChild("Newcomer")->AddComponent<test::Recorder>();
      r->journal = journal;
      r->label = "new";
    }
  }
};

TEST(HandlerOrder, HandlersMayChangeTheTreeWhileTheLoopWalksIt) {
  Journal j;  // outlives the runtime, whose teardown still writes to it
  auto rt = test::MakeRuntime();
  engine::Node* n = rt->scene().CreateNode("N");
  n->AddComponent<Churner>()->journal = &j;
  AddRecorder(n->CreateChild("Victim"), j, "victim");
  rt->RunFrame(0.005f);
  EXPECT_EQ(std::count(j.begin(), j.end(), "victim:destroy"), 1);
  EXPECT_EQ(std::count(j.begin(), j.end(), "new:frame"), 0)
      << "a newcomer waits for its first frame";
  j.clear();
  rt->RunFrame(0.005f);
  EXPECT_EQ(j, (Journal{"new:first", "new:frame", "new:late"}));
}

TEST(HandlerOrder, DispatchCountsOnlyClassesThatHaveTheHandler) {
  auto rt = test::MakeRuntime();
  engine::Node* n = rt->scene().CreateNode("N");
  n->AddComponent<Churner>();
  n->AddComponent<engine::Component>();
  rt->RunFrame(0.01f);
  EXPECT_EQ(rt->scene().frame_handler_count(), 1u);
}

}  // namespace
