#include <gtest/gtest.h>

#include <memory>

#include "engine/core/project_settings.h"
#include "engine/loop/frame_system.h"
#include "engine/loop/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/view/camera.h"
#include "tests/engine/ui_fixture.h"

namespace ironsink_test {
namespace {

using engine::Node;

// Shows a UI from the animation phase, as an animation event may.
class ShowsUiWhileAnimating : public engine::FrameSystem {
 public:
  explicit ShowsUiWhileAnimating(engine::Runtime&) {}
  Node* to_show = nullptr;
  void Animate(float) override {
    if (to_show) to_show->SetActive(true);
    to_show = nullptr;
  }
};

class CountsAnimations : public engine::FrameSystem {
 public:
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
