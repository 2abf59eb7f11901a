// The game scene on the screens it is checked on: the hole-phase and battle UI, the countdown
// and the sound switch lie inside the safe area, and the cameras widen their angle on screens
// taller than the 9:16 design.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "engine/ui/ui_rect.h"
#include "engine/view/camera.h"
#include "tests/support/game_project.h"
#include "tests/ui/adapt_fixture.h"
#include "ui/adapt/perspective_resize.h"

namespace {

constexpr const char* kGameUi = "App/GameMain/GameView/GameUI/UI/Canvas/Size";

// Every active UI rectangle at `root` and below.
void ActiveRects(engine::Node& root, std::vector<engine::UiRect*>& out) {
  if (!root.active_in_hierarchy()) return;
  if (auto* r = root.Get<engine::UiRect>()) out.push_back(r);
  for (std::size_t i = 0; i < root.child_count(); ++i)
    ActiveRects(*root.child(i), out);
}

class AdaptSceneTest : public adapt_test::GameSceneAtShape {
 protected:
  // Checks every active rectangle below each of `roots`; returns how many it checked.
  int ExpectInsideSafeArea(const std::vector<engine::Node*>& roots) {
    engine::Rect safe = runtime_.Service<engine::Screen>().safe_area();
    std::vector<engine::UiRect*> rects;
    for (engine::Node* root : roots)
      ActiveRects(*root, rects);
    for (engine::UiRect* rect : rects) {
      engine::Rect r = rect->PixelRect();
      const float e = 0.5f;
      EXPECT_TRUE(r.x >= safe.x - e && r.y >= safe.y - e &&
                  r.x + r.width <= safe.x + safe.width + e &&
                  r.y + r.height <= safe.y + safe.height + e)
          << rect->node().Path() << " at (" << r.x << ", " << r.y << ", " << r.width << ", "
          << r.height << ")";
    }
    return static_cast<int>(rects.size());
  }

  // The phase's panel covers exactly the safe area.
  void ExpectSafeAreaPanel(engine::Node& panel) {
    engine::Rect safe = runtime_.Service<engine::Screen>().safe_area();
    engine::Rect r = panel.Get<engine::UiRect>()->PixelRect();
    EXPECT_NEAR(r.x, safe.x, 0.5f) << panel.Path();
    EXPECT_NEAR(r.y, safe.y, 0.5f) << panel.Path();
    EXPECT_NEAR(r.width, safe.width, 0.5f) << panel.Path();
    EXPECT_NEAR(r.height, safe.height, 0.5f) << panel.Path();
  }
};

TEST_P(AdaptSceneTest, TheHolePhaseAndBattleUiStayInsideTheSafeArea) {
  Frames(150);  // start-up, the first stage, the upgrade buttons
  engine::Node& hole = Find(std::string(kGameUi) + "/Hole");
  engine::Node& battle = Find(std::string(kGameUi) + "/Battle");
  ASSERT_TRUE(hole.active_in_hierarchy());
  ExpectSafeAreaPanel(hole);
  std::vector<engine::Node*> hole_phase = {&hole, &Find("Sound/MuteCanvas/SafeArea")};
  for (engine::Node* countdown : runtime_.scene().FindBySuffix("CanvasTime/TimeCount"))
    hole_phase.push_back(countdown);
  EXPECT_GE(ExpectInsideSafeArea(hole_phase), 10);

  // The battle UI with every banner showing, as the stage shows them one after another.
  hole.SetActive(false);
  battle.SetActive(true);
  for (std::size_t i = 0; i < battle.child_count(); ++i)
    battle.child(i)->SetActive(true);
  Frames(2);
  ExpectSafeAreaPanel(battle);
  EXPECT_GE(ExpectInsideSafeArea({&battle}), 15);
}

TEST_P(AdaptSceneTest, TheCamerasKeepTheDesignWidth) {
  Frames(2);
  const auto& shape = GetParam();
  float aspect = static_cast<float>(shape.width) / shape.height;
  for (const char* rig : {"HoleCamera", "BattleCamera"}) {
    SCOPED_TRACE(rig);
    auto* camera = Find(std::string("App/GameMain/GameView/") + rig + "/Center/Rot/Zoom/MainCamera")
                       .Get<engine::Camera>();
    ASSERT_NE(camera, nullptr);
    // The horizontal half-angle of the 9:16 design at 45 degrees, or 45 on wide screens.
    float half_width = std::tan(camera->field_of_view_ / 2 * 3.1415927f / 180) * aspect;
    if (aspect > PerspectiveResize::kMaxAdaptedAspect)
      EXPECT_FLOAT_EQ(camera->field_of_view_, 45);
    else
      EXPECT_GE(half_width, std::tan(22.5f * 3.1415927f / 180) * 0.5625f - 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, AdaptSceneTest, ::testing::ValuesIn(adapt_test::kShapes),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
