// The end cards on the screens the game is checked on: a card never covers the damage number
// of the blow that ended the battle, and stays on the screen.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/project_settings.h"
#include "engine/ui/ui_rect.h"
#include "stage/stage_controller.h"
#include "tests/support/game_project.h"
#include "tests/ui/adapt_fixture.h"

namespace {

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x_max() && b.x < a.x_max() && a.y < b.y_max() && b.y < a.y_max();
}

std::string Text(const engine::Rect& r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
         ", " + std::to_string(r.height) + ")";
}

class EndCardLayout : public adapt_test::GameSceneAtShape {
 protected:
  EndCardLayout() {
    Frames(5);
    stage_ = runtime_.scene().FindFirst<StageController>(true);
    battle_ = runtime_.scene().Resolve(stage_->game_ui_battle_);
    battle_->SetActive(true);
  }
  engine::Rect PixelRect(const std::string& path) {
    engine::Node* node = battle_->Find(path);
    if (node == nullptr) throw std::runtime_error("the battle UI has no " + path);
    return node->Get<engine::UiRect>()->PixelRect();
  }
  // The card at `path` and the damage number both show; neither covers the other, and the
  // card lies inside the safe area.
  void ExpectApart(const std::string& path) {
    ASSERT_TRUE(battle_->Find(path)->active_in_hierarchy()) << path;
    ASSERT_NE(battle_->Find("Damage"), nullptr) << "the blow's damage number";
    engine::Rect card = PixelRect(path);
    engine::Rect damage = PixelRect("Damage/Size/TMP_Damage");
    EXPECT_FALSE(Overlap(card, damage)) << path << " " << Text(card) << ", damage " << Text(damage);
    engine::Rect safe = runtime_.Service<engine::Screen>().safe_area();
    EXPECT_TRUE(card.y >= safe.y - 0.5f && card.y_max() <= safe.y_max() + 0.5f)
        << path << " " << Text(card) << ", safe area " << Text(safe);
  }

  StageController* stage_ = nullptr;
  engine::Node* battle_ = nullptr;
};

TEST_P(EndCardLayout, TheWinCardClearsTheFinalBlowsDamageNumber) {
  stage_->gross_weight_ = stage_->boss_hp_;  // one blow fells the boss
  stage_->SubtructBossHP();
  Frames(1);
  ExpectApart("Victory");
}

TEST_P(EndCardLayout, TheLoseCardsClearADamageNumberStillShowing) {
  for (float weight : {1.0f, 0.0f}) {  // a time-out, and too light
    SCOPED_TRACE(weight);
    stage_->gross_weight_ = weight;
    stage_->SubtructBossHP();
    stage_->PlayerDie();
    Frames(1);
    ExpectApart(weight > 0 ? "Lose/TimeOut" : "Lose/TooLight");
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, EndCardLayout, ::testing::ValuesIn(adapt_test::kShapes),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
