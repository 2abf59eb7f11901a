// The fade, the animation-event relays and the click detector.
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/ui/ui_mesh.h"
#include "engine/ui/ui_system.h"
#include "tests/ui/screen_fixture.h"
#include "ui/anim_callback_event.h"
#include "ui/click_detector.h"
#include "ui/fade.h"

namespace {

using engine::Json;

class RelaysTest : public ironsink_test::ScreenFixture {};

TEST_F(RelaysTest, AFadePreparesOnItsFirstActivationAndPlaysOnLaterOnes) {
  // The node is built inactive, so that the first SetActive(true) below is also the component's
  // first activation.
  Json fade{{"name", "Fade"},
            {"active", false},
            {"components", {{{"type", "Fade"}, {"mode_", 2}}, {{"type", "Animator"}}}},
            {"children", {Ui("Panel", {{{"type", "Image"}}})}}};
  engine::Node* node = Build(fade);
  Fade* f = node->Get<Fade>();
  auto* animator = node->Get<engine::Animator>();
  animator->SetController(runtime_.assets().Load<engine::AnimatorController>("animation/hero"));

  node->SetActive(true);  // prepares only: nothing plays, the node hides again
  EXPECT_FALSE(node->active_self());
  EXPECT_NE(f->fade_, nullptr);
  EXPECT_EQ(f->animator_, animator);
  EXPECT_EQ(animator->GetInteger("anim_num"), 0);

  // The first activation left the node hidden, so the SetActive(true) below is a real activation.
  // The end flag is raised by hand to show that NONE does not clear it.
  f->mode_ = Fade::FADE_TYPE::NONE;
  f->ChangeEnd(true);
  node->SetActive(true);  // NONE: nothing changes
  EXPECT_EQ(animator->GetInteger("anim_num"), 0);
  EXPECT_TRUE(f->IsEnd());

  // The NONE activation leaves the node active; without this step the next SetActive(true) would
  // change nothing and start no fade.
  node->SetActive(false);
  f->mode_ = Fade::FADE_TYPE::FADE_OUTIN;
  node->SetActive(true);
  EXPECT_EQ(animator->GetInteger("anim_num"), 3);
  EXPECT_FALSE(f->IsEnd());

  // The handler is reached by name, as an event is. It resets the mode and the animator's number,
  // raises the end flag and hides the node, undoing everything the activation set.
  node->CallByName("EndAnim");  // the clip's closing event
  EXPECT_EQ(f->mode_, Fade::FADE_TYPE::NONE);
  EXPECT_EQ(animator->GetInteger("anim_num"), 0);
  EXPECT_TRUE(f->IsEnd());
  EXPECT_FALSE(node->active_self());
}

TEST_F(RelaysTest, AnimationEventsReachTheInstanceCallbackAndTheOneCommandCallable) {
  // Two instances are needed to tell the callback kept by each component from the command callable
  // they share.
  engine::Node* a = Build({{"name", "A"}, {"components", {{{"type", "AnimCallbackEvent"}}}}});
  engine::Node* b = Build({{"name", "B"}, {"components", {{{"type", "AnimCallbackEvent"}}}}});
  a->CallByName("CallEvent", 4);  // the do-nothing default first
  std::vector<int> events;
  a->Get<AnimCallbackEvent>()->SetCallback([&](int n) { events.push_back(n); });
  a->CallByName("CallEvent", 7);
  b->CallByName("CallEvent", 8);  // b has its own, do-nothing callback
  EXPECT_EQ(events, (std::vector<int>{7}));

  std::vector<std::string> commands;
  // The callable is static and outlives this test, while the lambda refers to the local list.
  // Putting the saved value back keeps later calls from writing to a dead vector.
  auto saved = AnimCallbackEvent::callback_cmd;
  AnimCallbackEvent::callback_cmd = [&](const std::string& c) { commands.push_back(c); };
  a->CallByName("CallCommand", std::string("open"));
  b->CallByName("CallCommand", std::string("close"));
  AnimCallbackEvent::callback_cmd = saved;
  EXPECT_EQ(commands, (std::vector<std::string>{"open", "close"}));

  b->CallByName("CloseSelf");
  EXPECT_FALSE(b->active_self());
}

TEST_F(RelaysTest, AClickDetectorDrawsNothingButTakesHits) {
  Json canvas{{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}};
  canvas["children"] = Json::array({Ui("Detector", {{{"type", "ClickDetector"}}})});
  engine::Node* root = Build(canvas);
  auto* detector = root->Find("Detector")->Get<ClickDetector>();
  engine::UiMesh mesh;
  // The mesh starts with a quad in it, so the empty result proves that BuildMesh clears the mesh
  // and does not merely add nothing.
  mesh.AddQuad({0, 0}, {1, 1}, {1, 1, 1, 1});
  detector->BuildMesh(mesh);
  EXPECT_TRUE(mesh.vertices.empty());
  EXPECT_TRUE(mesh.indices.empty());
  // The point is the centre of the fixture's 1080 by 1920 screen. The detector is hit there
  // although its mesh has no vertices.
  EXPECT_EQ(runtime_.System<engine::UiSystem>().TopmostAt({540, 960}), detector);
}

}  // namespace
