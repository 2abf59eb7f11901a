// The stage number and the drag hint on the screens the game is checked on: neither covers the
// countdown, the upgrade buttons or the sound switch, wherever the hand is in its loop.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/ui/ui_rect.h"
#include "tests/support/game_project.h"
#include "tests/ui/adapt_fixture.h"

namespace {

constexpr const char* kHole = "App/GameMain/GameView/GameUI/UI/Canvas/Size/Hole/";

void ActiveRects(engine::Node& root, std::vector<engine::UiRect*>& out) {
  if (!root.active_in_hierarchy()) return;
  if (auto* r = root.Get<engine::UiRect>()) out.push_back(r);
  for (std::size_t i = 0; i < root.child_count(); ++i)
    ActiveRects(*root.child(i), out);
}

bool HudRectsOverlapPastHalfAPixel(const engine::Rect& a, const engine::Rect& b) {
  const float e = 0.5f;
  return a.x + e < b.x + b.width && b.x + e < a.x + a.width && a.y + e < b.y + b.height &&
         b.y + e < a.y + a.height;
}

class StageHudLayoutTest : public adapt_test::GameSceneAtShape {
 protected:
};

TEST_P(StageHudLayoutTest, TheStageNumberAndTheHandCoverNoOtherHudElement) {
  Frames(150);  // start-up and the first stage of a new profile, past the stage card
  engine::Node& number = Find(std::string(kHole) + "StageNumber");
  engine::Node& hint = Find(std::string(kHole) + "DragHint");
  ASSERT_TRUE(number.active_in_hierarchy());
  ASSERT_TRUE(hint.active_in_hierarchy());
  ASSERT_TRUE(hint.Get<engine::Animator>()->IsInState(0, "Drag")) << "the hand is moving";

  std::vector<engine::Node*> others = {
      &Find(std::string(kHole) + "ButtonTimer"), &Find(std::string(kHole) + "ButtonSize"),
      &Find(std::string(kHole) + "ButtonWeight"), &Find("Sound/MuteCanvas/SafeArea/btnMute")};
  for (engine::Node* countdown : runtime_.scene().FindBySuffix("CanvasTime/TimeCount"))
    others.push_back(countdown);
  ASSERT_EQ(others.size(), 5u);
  for (engine::Node* other : others)
    ASSERT_TRUE(other->active_in_hierarchy()) << other->Path();

  // One loop of the hand, a picture every tenth of a second.
  for (int sample = 0; sample < 21; ++sample) {
    std::vector<engine::UiRect*> mine;
    ActiveRects(number, mine);
    ActiveRects(hint, mine);
    for (engine::UiRect* rect : mine)
      for (engine::Node* other : others) {
        engine::Rect a = rect->PixelRect(), b = other->Get<engine::UiRect>()->PixelRect();
        EXPECT_FALSE(HudRectsOverlapPastHalfAPixel(a, b))
            << rect->node().Path() << " (" << a.x << ", " << a.y << ", " << a.width << ", "
            << a.height << ") covers " << other->Path() << " at sample " << sample;
      }
    Frames(6);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, StageHudLayoutTest, ::testing::ValuesIn(adapt_test::kShapes),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
