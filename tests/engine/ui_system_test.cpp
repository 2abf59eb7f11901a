#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/project_settings.h"
#include "engine/loop/frame_system.h"
#include "engine/loop/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/view/camera.h"
#include "engine/view/screen.h"
#include "tests/engine/ui_fixture.h"

namespace ironsink_test {
namespace {

using engine::Node;

// Shows a UI from the animation phase, as an animation event may.
class ShowsUiWhileAnimating : public engine::FrameSystem {
 public:
  static constexpr engine::FramePlace kPlace = engine::FramePlace::kAnimation;
  explicit ShowsUiWhileAnimating(engine::Runtime&) {}
  Node* to_show = nullptr;
  void Animate(float) override {
    if (to_show) to_show->SetActive(true);
    to_show = nullptr;
  }
};

class CountsAnimations : public engine::FrameSystem {
 public:
  static constexpr engine::FramePlace kPlace = engine::FramePlace::kAnimation;
  explicit CountsAnimations(engine::Runtime&) {}
  int count = 0;
  void Animate(float) override { ++count; }
};

TEST(UiSystem, ACanvasShownDuringAnimationJoinsTheUi) {
  engine::Runtime runtime(engine::ProjectSettings(), IRONSINK_TEST_DATA, nullptr);
  Node* ui = runtime.scene().CreateNode("UI");
  ui->SetActive(false);
  ui->AddComponent<engine::Canvas>();
  Node* button = ui->CreateChild("Button");
  button->AddComponent<engine::UiRect>()->SetSizeDelta({200, 200});
  button->AddComponent<engine::Image>();
  int clicks = 0;
  button->AddComponent<engine::Button>()->AddClickListener([&] { ++clicks; });
  // No UI service yet: the canvas makes it (and the screen) in the middle of the walk.
  runtime.System<ShowsUiWhileAnimating>().to_show = ui;
  auto& counter = runtime.System<CountsAnimations>();
  runtime.RunFrame(1 / 60.0f);
  ASSERT_NE(runtime.FindSystem<engine::UiSystem>(), nullptr);
  runtime.input().FeedPointerDown({540, 960});
  runtime.RunFrame(1 / 60.0f);
  runtime.input().FeedPointerUp();
  runtime.RunFrame(1 / 60.0f);
  EXPECT_EQ(clicks, 1);
  // The systems already there kept their turn in every frame.
  EXPECT_EQ(counter.count, 3);
}

class UiLocate : public UiFixture {};

TEST_F(UiLocate, ScriptedClicksAimAtTheCentreOfWhatIsShown) {
  Node* top = Build(CanvasNode(
      "Canvas", engine::Json::array({UiNode("Near", {{"anchor_min_", {0, 0}},
                                                     {"anchor_max_", {0, 0}},
                                                     {"pivot_", {0, 0}},
                                                     {"anchored_position_", {100, 200}},
                                                     {"size_delta_", {300, 100}}}),
                                     UiNode("Far", {{"anchored_position_", {5000, 0}}})})));
  auto& locate = runtime_.locate_on_screen;
  auto at = locate(*top->Find("Near"));
  ASSERT_TRUE(at.has_value());
  EXPECT_NEAR(at->x, 250, 1e-3f);
  EXPECT_NEAR(at->y, 250, 1e-3f);
  EXPECT_FALSE(locate(*top->Find("Far")).has_value());
  top->Find("Near")->SetActive(false);
  EXPECT_FALSE(locate(*top->Find("Near")).has_value());

  // A node outside the UI is aimed at through the main camera.
  Node* cam = runtime_.scene().CreateNode("MainCamera");
  cam->set_tag("MainCamera");
  cam->AddComponent<engine::Camera>();
  Node* thing = runtime_.scene().CreateNode("Thing");
  thing->SetPosition({0, 0, 10});
  at = locate(*thing);
  ASSERT_TRUE(at.has_value());
  EXPECT_NEAR(at->x, 540, 1e-3f);
  EXPECT_NEAR(at->y, 960, 1e-3f);
  thing->SetPosition({0, 0, -10});
  EXPECT_FALSE(locate(*thing).has_value());
}

}  // namespace
}  // namespace ironsink_test

namespace ironsink_test {
namespace {

// The layout pass skips frames where nothing changed; what does change between frames must
// still reach the nodes' own positions, which game code reads without asking the rectangle.
TEST(UiSystem, TheLayoutFollowsWhatChangesBetweenFrames) {
  engine::Runtime runtime(engine::ProjectSettings(), IRONSINK_TEST_DATA, nullptr);
  runtime.Service<engine::Screen>().SetSize(1080, 1920);
  Node* rig = runtime.scene().CreateNode("Rig");
  Node* ui = rig->CreateChild("UI");
  ui->AddComponent<engine::Canvas>();
  auto* scaler = ui->AddComponent<engine::CanvasScaler>();
  auto stretched = [](Node* parent, const char* name, engine::Vec2 inset) {
    Node* n = parent->CreateChild(name);
    auto* r = n->AddComponent<engine::UiRect>();
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 1});
    r->SetSizeDelta(inset * -2.0f);
    return n;
  };
  Node* wide = stretched(ui, "Wide", {0, 0});
  Node* narrow = stretched(ui, "Narrow", {100, 100});
  Node* corner = wide->CreateChild("Corner");
  auto* corner_rect = corner->AddComponent<engine::UiRect>();
  corner_rect->SetAnchorMin({1, 1});
  corner_rect->SetAnchorMax({1, 1});
  corner_rect->SetSizeDelta({10, 10});
  auto frame = [&] { runtime.RunFrame(1 / 60.0f); };
  auto near = [](engine::Vec3 a, engine::Vec3 b) {
    return std::abs(a.x - b.x) < 1e-2f && std::abs(a.y - b.y) < 1e-2f;
  };
  frame();
  ASSERT_TRUE(near(corner->position(), {1080, 1920, 0}));
  frame();  // nothing changed
  EXPECT_TRUE(near(corner->position(), {1080, 1920, 0}));

  // The root canvas rides on a node that moves: it is put back over the screen.
  rig->SetPosition({300, -200, 0});
  frame();
  EXPECT_TRUE(near(ui->position(), {540, 960, 0}));
  EXPECT_TRUE(near(corner->position(), {1080, 1920, 0}));

  // Moved under a narrower parent, the corner keeps its anchored place in the new one.
  corner->SetParent(narrow, false);
  frame();
  EXPECT_TRUE(near(corner->position(), {980, 1820, 0}));

  // A new scale factor: the canvas shrinks in units and the inset doubles in pixels.
  scaler->scale_factor_ = 2;
  frame();
  EXPECT_TRUE(near(corner->position(), {880, 1720, 0}));
}

}  // namespace
}  // namespace ironsink_test
