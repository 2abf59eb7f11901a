// The cards at the end of a battle: the win card shows the battle's own figures, and a lost
// battle shows the card of its reason with the matching upgrade hint.
#include <gtest/gtest.h>

#include <string>

#include "battle_fixture.h"
#include "engine/scene/class_table.h"
#include "ui/end_card.h"

namespace stage_test {
namespace {

class EndCards : public BattleFixture {
 protected:
  EndCards() {
    Card(battle_ui_->Find("Victory"), "STAGE {stage} CLEAR", "{weight} VS {hp}", "{blows} BLOWS",
         "");
    engine::Node* lose = battle_ui_->Find("Lose");
    Card(lose->CreateChild("TimeOut"), "TIME UP", "{hp_left} OF {hp}", "TAP FASTER", "");
    Card(lose->CreateChild("TooLight"), "TOO LIGHT", "{weight} NEEDED {needed}", "UPGRADE WEIGHT",
         "UPGRADE SIZE");
    BuildBossArea();
    Frames(1);
    // A two second battle: untapped it holds two blows, which the timer test relies on.
    stage_->time_battle_ = 2;
  }

  static void Card(engine::Node* node, const char* title, const char* detail, const char* hint,
                   const char* hint_size) {
    node->SetActive(false);
    auto* card = node->AddComponent<EndCard>();
    card->title_ = title;
    card->detail_ = detail;
    card->hint_ = hint;
    card->hint_size_ = hint_size;
    card->coins_ = "+{coins} COINS";
    card->count_up_seconds_ = 1;
    for (const char* child : {"Title", "Detail", "Hint", "Coins"})
      node->CreateChild(child)->AddComponent<engine::TextLabel>();
  }

  // The battle from its start until the defeat screen or the win, tapping in every other frame
  // when `tap`.
  void Fight(bool tap) {
    stage_->BattleStart();
    // 600 frames are 10 s, well past the battle time and the half second before the defeat screen,
    // so a battle that never ends fails the test instead of hanging it.
    for (int frame = 0; frame < 600 && !Shown("Lose") && !Shown("Victory"); ++frame) {
      // Pressing on even frames and releasing on odd ones makes each press a new tap: 30 a second
      // at 60 frames.
      if (tap && frame % 2 == 0)
        runtime_->input().FeedPointerDown({540, 960});
      else
        runtime_->input().FeedPointerUp();
      Frames(1);
    }
  }
  bool Shown(const std::string& path) const { return battle_ui_->Find(path)->active_self(); }

  static std::string OneDecimal(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    return text;
  }
};

TEST_F(EndCards, TheWinCardShowsTheWeightAndHitPointsTheBattleUsed) {
  stage_->gross_weight_ = 90;  // three blows fell the 250 hit points
  Fight(true);
  ASSERT_TRUE(Shown("Victory"));
  // Blows of 90 leave 160, 70 and then 0; the 20 too many are dropped.
  EXPECT_EQ(stage_->boss_hp_, 0);
  EXPECT_EQ(Label("Victory/Title"), "STAGE 1 CLEAR");
  EXPECT_EQ(Label("Victory/Detail"), "90.0 VS 250.0");
  EXPECT_EQ(Label("Victory/Hint"), "3 BLOWS");
  EXPECT_FALSE(Shown("Lose"));
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(EndCards, TooFewTapsWithEnoughWeightLoseOnTheTimer) {
  stage_->gross_weight_ = 100;  // three blows would do; untapped, two second hold only two
  Fight(false);
  ASSERT_TRUE(Shown("Lose"));
  EXPECT_GT(stage_->boss_hp_, 0);
  EXPECT_TRUE(Shown("Lose/TimeOut"));
  EXPECT_FALSE(Shown("Lose/TooLight"));
  EXPECT_EQ(Label("Lose/TimeOut/Title"), "TIME UP");
  // Two blows of 100 would leave 50.0, but the expected text is taken from the hit points left, so
  // the check does not depend on the number of blows.
  EXPECT_EQ(Label("Lose/TimeOut/Detail"), OneDecimal(stage_->boss_hp_) + " OF 250.0");
  EXPECT_EQ(Label("Lose/TimeOut/Hint"), "TAP FASTER");
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(EndCards, FastTapsWithTooLittleWeightLoseOnTheWeightAndPointAtTheSizeUpgrade) {
  stage_->gross_weight_ = 5;
  Fight(true);
  ASSERT_TRUE(Shown("Lose"));
  EXPECT_TRUE(Shown("Lose/TooLight"));
  EXPECT_FALSE(Shown("Lose/TimeOut"));
  // The blows counted are the ones the hit points took.
  EXPECT_EQ(stage_->battle_blows_, static_cast<int>((250 - stage_->boss_hp_) / 5 + 0.5f));
  EXPECT_GT(stage_->battle_blows_, 5) << "the taps sped the attack up";
  const std::string detail = Label("Lose/TooLight/Detail");
  // rfind at position 0 tests for a prefix, and the prefix's 11 characters are what substr skips
  // below to reach the number.
  ASSERT_EQ(detail.rfind("5.0 NEEDED ", 0), 0u) << detail;
  const float needed = std::stof(detail.substr(11));
  // One weight level lifts 5 to 5.5; only a need above that points at the size upgrade.
  EXPECT_GT(needed, 5 * 1.1f) << "one weight level would not have been enough";
  EXPECT_LE(needed, 250.0f / static_cast<float>(stage_->battle_blows_))
      << "no more than the blows landed needed";
  EXPECT_EQ(Label("Lose/TooLight/Hint"), "UPGRADE SIZE");
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(EndCards, NothingLiftedLosesOnTheWeight) {
  // Blows of weight 0 take nothing at any speed, so even without taps the reason is the weight and
  // not the timer.
  stage_->gross_weight_ = 0;
  Fight(false);
  ASSERT_TRUE(Shown("Lose/TooLight"));
  EXPECT_FALSE(Shown("Lose/TimeOut"));
  EXPECT_EQ(Label("Lose/TooLight/Hint"), "UPGRADE SIZE");
}

TEST_F(EndCards, ACardFillsEveryPlaceholderAndNamesTheFaultsOfItsContent) {
  auto* card = battle_ui_->Find("Victory")->Get<EndCard>();
  battle::Outcome o;
  o.stage_number = 4;
  o.weight = 12.25f;
  o.boss_hp = 300;
  o.boss_hp_left = 7.5f;
  o.blows = 9;
  o.needed_weight = 33.333f;
  o.coins = 12345;
  EXPECT_EQ(card->Fill("{stage}|{weight}|{hp}|{hp_left}|{blows}|{needed}|{coins}", o),
            "4|12.2|300.0|7.5|9|33.3|12,345");
  EXPECT_EQ(card->Fill("no placeholder, an open { brace", o), "no placeholder, an open { brace");
  EXPECT_TRUE(errors_.empty());

  EXPECT_EQ(card->Fill("{stage} {lives}", o), "4 {lives}");
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("unknown placeholder {lives}"), std::string::npos) << errors_[0];
  EXPECT_NE(errors_[0].find("Victory"), std::string::npos) << errors_[0];

  // A text without its label: the error names the child; the card still shows.
  runtime_->scene().Destroy(battle_ui_->Find("Victory/Hint"));
  Frames(1);
  card->Show(o);
  EXPECT_TRUE(Shown("Victory"));
  ASSERT_EQ(errors_.size(), 2u);
  EXPECT_NE(errors_[1].find("no text label \"Hint\""), std::string::npos) << errors_[1];
}

// The card counts the attempt's pay up from 0 in game time, never past it and never back; a
// pause holds the count.
TEST_F(EndCards, TheCoinsCountUpToThePayInGameTime) {
  engine::Node* victory = battle_ui_->Find("Victory");
  auto* card = victory->Get<EndCard>();
  battle::Outcome o;
  o.stage_number = 1;
  o.coins = 60;
  card->Show(o);
  EXPECT_EQ(Label("Victory/Coins"), "+0 COINS");

  int last = 0;
  bool paused_once = false;
  for (int frame = 0; frame < 90; ++frame) {
    if (frame == 20) {
      runtime_->SetPaused(true);
      const std::string held = Label("Victory/Coins");
      Frames(10);
      EXPECT_EQ(Label("Victory/Coins"), held) << "a pause holds the count";
      runtime_->SetPaused(false);
      paused_once = true;
    }
    Frames(1);
    EXPECT_GE(card->coins_shown(), last) << "frame " << frame;
    EXPECT_LE(card->coins_shown(), 60) << "frame " << frame;
    if (frame == 29) {  // half the second
      EXPECT_GT(card->coins_shown(), 20);
      EXPECT_LT(card->coins_shown(), 40);
    }
    last = card->coins_shown();
  }
  EXPECT_TRUE(paused_once);
  EXPECT_EQ(Label("Victory/Coins"), "+60 COINS");

  // Without a count-up the pay shows at once; a second card starts from 0 again.
  card->count_up_seconds_ = 0;
  o.coins = 7;
  card->Show(o);
  EXPECT_EQ(Label("Victory/Coins"), "+7 COINS");
  card->count_up_seconds_ = 1;
  card->Show(o);
  EXPECT_EQ(Label("Victory/Coins"), "+0 COINS");
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace
}  // namespace stage_test
