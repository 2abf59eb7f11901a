/*
 * Drives a canvas of three buttons with fed pointer input and checks which presses become clicks.
 * SetUp builds the tree and attaches counting listeners; Press and Release each feed input and run
 * one frame, after which the tests read the counters and the in-memory trace. Counters and trace
 * build up through a test, so later expectations include earlier clicks. The remaining tests cover
 * calls declared in content and the events written when a label's text changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/asset_error.h"
#include "engine/scene/class_table.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rich_text_label.h"
#include "engine/ui/text_label.h"
#include "tests/engine/ui_fixture.h"

namespace ironsink_test {
namespace {

using engine::Json;
using engine::Node;
using engine::Vec2;

// Game code that reads the raw pointer in its per-frame handler.
class PointerWatcher : public engine::Component {
 public:
  int presses = 0, releases = 0;
  void HandleFrame() {
    // Adds one only in the frame where the press arrives, so a press held into the release frame
    // still counts once.
    presses += runtime().input().PointerPressed();
    releases += runtime().input().PointerReleased();
  }
};

// With both anchors at (0, 0) and no scaler on the canvas, `at` is the button's centre in pointer
// coordinates: {300, 960} with size 200 by 100 covers x 200 to 400 and y 910 to 1010. The Image is
// the graphic that a pointer hit lands on.
Json ButtonNode(const std::string& name, Vec2 at, Json button = {{"type", "Button"}},
                Json children = Json::array()) {
  return UiFixture::UiNode(name,
                           {{"anchor_min_", {0, 0}},
                            {"anchor_max_", {0, 0}},
                            {"anchored_position_", {at.x, at.y}},
                            {"size_delta_", {200, 100}}},
                           Json::array({{{"type", "Image"}}, button}), children);
}

class UiClick : public UiFixture {
 protected:
  void SetUp() override {
    Json label = UiNode("Label", {{"size_delta_", {180, 80}}},
                        Json::array({{{"type", "TextLabel"}, {"text_", "A"}}}));
    // Stretched over the whole canvas and listed last, so it lies in front of the buttons once
    // active. It starts inactive to leave them reachable.
    Json cover =
        UiNode("Cover", {{"anchor_min_", {0, 0}}, {"anchor_max_", {1, 1}}, {"size_delta_", {0, 0}}},
               Json::array({{{"type", "Image"}}}));
    cover["active"] = false;
    Json score = UiNode("Score", {{"anchored_position_", {0, 400}}},
                        Json::array({{{"type", "TextLabel"}, {"text_", "0"}}}));
    // ButtonC takes its action from content: a click calls SetText with "clicked" on the node at
    // Canvas/Score, without a C++ listener.
    Json calls = {
        {"type", "Button"},
        {"calls",
         Json::array({{{"node", "Canvas/Score"}, {"method", "SetText"}, {"arg", "clicked"}}})}};
    top_ = Build(CanvasNode(
        "Canvas",
        Json::array({ButtonNode("ButtonA", {300, 960}, {{"type", "Button"}}, Json::array({label})),
                     ButtonNode("ButtonB", {700, 960}), ButtonNode("ButtonC", {300, 200}, calls),
                     score, cover})));
    a_ = top_->Find("ButtonA")->Get<engine::Button>();
    b_ = top_->Find("ButtonB")->Get<engine::Button>();
    a_->AddClickListener([this] { ++clicks_a_; });
    b_->AddClickListener([this] { ++clicks_b_; });
    watcher_ = top_->AddComponent<PointerWatcher>();
  }

  // The input is fed before the frame runs, so the UI and the watcher both see it in that frame.
  void Press(Vec2 p) {
    runtime_.input().FeedPointerDown(p);
    runtime_.RunFrame(1 / 60.0f);
  }
  void Release(Vec2 p) {
    // The move comes first so that the pointer goes up at p and not where it was pressed.
    runtime_.input().FeedPointerMove(p);
    runtime_.input().FeedPointerUp();
    runtime_.RunFrame(1 / 60.0f);
  }

  Node* top_ = nullptr;
  engine::Button* a_ = nullptr;
  engine::Button* b_ = nullptr;
  PointerWatcher* watcher_ = nullptr;
  int clicks_a_ = 0, clicks_b_ = 0;
};

TEST_F(UiClick, PressAndReleaseOverTheSameButtonClickOnce) {
  Press({300, 960});
  EXPECT_EQ(clicks_a_, 0);
  Release({350, 990});  // still over the button, on its label
  EXPECT_EQ(clicks_a_, 1);
  EXPECT_EQ(clicks_b_, 0);
  auto clicks = TraceEvents("click");
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0]["node"], "Canvas/ButtonA");
  // The game saw the raw press and release too.
  EXPECT_EQ(watcher_->presses, 1);
  EXPECT_EQ(watcher_->releases, 1);
}

TEST_F(UiClick, NoClickUnlessPressAndReleaseMeetOnOneButton) {
  struct Case {
    const char* what;
    Vec2 press, release;
  };
  const Case cases[] = {
      {"press on A, release on B", {300, 960}, {700, 960}},
      {"press on A, release off every button", {300, 960}, {540, 1500}},
      {"press off every button, release on A", {540, 1500}, {300, 960}},
  };
  // The cases share one fixture, so a press left pending by one case would show up as a click in
  // the next.
  for (const Case& c : cases) {
    Press(c.press);
    Release(c.release);
    EXPECT_EQ(clicks_a_ + clicks_b_, 0) << c.what;
  }
  EXPECT_TRUE(TraceEvents("click").empty());
  // Shows that the presses did arrive, so the zero clicks come from the button's own rules and not
  // from lost input.
  EXPECT_EQ(watcher_->presses, 3);
}

TEST_F(UiClick, BlockedHiddenOrLockedButtonsTakeNoClick) {
  // A full-screen image in front catches the press.
  top_->Find("Cover")->SetActive(true);
  Press({300, 960});
  Release({300, 960});
  EXPECT_EQ(clicks_a_, 0);
  top_->Find("Cover")->SetActive(false);

  a_->interactable_ = false;
  Press({300, 960});
  Release({300, 960});
  EXPECT_EQ(clicks_a_, 0);
  a_->interactable_ = true;

  // Hidden between the press and the release.
  Press({300, 960});
  // Going inactive drops the pending press; being active again by the time of the release does not
  // bring the click back.
  a_->node().SetActive(false);
  a_->node().SetActive(true);
  Release({300, 960});
  EXPECT_EQ(clicks_a_, 0);

  // A plain click works again, so none of the blocking conditions above outlasts its cause.
  Press({300, 960});
  Release({300, 960});
  EXPECT_EQ(clicks_a_, 1);
}

TEST_F(UiClick, ListenersCanBeClearedAndContentCallsRunByName) {
  int second = 0;
  a_->ClearClickListeners();
  a_->AddClickListener([&] { ++second; });
  // Click runs the listeners without pointer input and still writes a click event, which is why
  // ButtonC's event is at index 1 below.
  EXPECT_TRUE(a_->Click());
  EXPECT_EQ(clicks_a_, 0);
  EXPECT_EQ(second, 1);

  Press({300, 200});
  Release({300, 200});
  auto* score = top_->Find("Score")->Get<engine::TextLabel>();
  EXPECT_EQ(score->text(), "clicked");
  auto texts = TraceEvents("text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]["node"], "Canvas/Score");
  EXPECT_EQ(texts[0]["text"], "clicked");
  auto clicks = TraceEvents("click");
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[1]["node"], "Canvas/ButtonC");
}

TEST_F(UiClick, AButtonCallToAMissingMethodFailsTheFile) {
  // The call targets Bad, the canvas itself, so the node exists and only the method is missing.
  Json bad =
      CanvasNode("Bad", Json::array({ButtonNode(
                            "Go", {0, 0},
                            {{"type", "Button"},
                             {"calls", Json::array({{{"node", "Bad"}, {"method", "Launch"}}})}})}));
  try {
    // The error has to come while loading, before any click, and must name the node path, the
    // field and the method.
    Build(bad);
    FAIL() << "the file loaded";
  } catch (const engine::AssetError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("Bad/Go"), std::string::npos) << what;
    EXPECT_NE(what.find("calls"), std::string::npos) << what;
    EXPECT_NE(what.find("Launch"), std::string::npos) << what;
  }
}

TEST_F(UiClick, TextChangesAreTracedForBothLabelKinds) {
  Node* n = top_->CreateChild("Time");
  auto* rich = n->AddComponent<engine::RichTextLabel>();
  auto* plain = top_->Find("ButtonA/Label")->Get<engine::TextLabel>();
  rich->SetText("<b>0:15</b>");
  rich->SetText("<b>0:15</b>");  // no change, no event
  plain->SetText("TIMER LVL.2");
  auto texts = TraceEvents("text");
  // Three SetText calls give two events, and the texts loaded from content, such as the label's
  // "A", give none.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]["node"], "Canvas/Time");
  EXPECT_EQ(texts[0]["text"], "<b>0:15</b>");
  EXPECT_EQ(texts[1]["node"], "Canvas/ButtonA/Label");
  EXPECT_EQ(rich->VisibleText(), "0:15");
  // Screens look up the standard kind only.
  EXPECT_EQ(n->Get<engine::TextLabel>(), nullptr);
  // Get also matches a base class, so a lookup by UiText finds the rich label that the TextLabel
  // lookup misses.
  EXPECT_EQ(n->Get<engine::UiText>(), rich);
}

}  // namespace
}  // namespace ironsink_test
