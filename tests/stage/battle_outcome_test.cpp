// The figures of a finished battle and the reason of a loss, from the record of the battle.
#include "stage/battle_outcome.h"

#include <gtest/gtest.h>

namespace {

battle::Record Battle(float weight, int blows, float speed_share, float hp_left) {
  battle::Record r;
  r.stage_index = 2;
  r.weight = weight;
  r.boss_hp = 250;
  r.boss_hp_left = hp_left;
  r.blows = blows;
  r.speed_share = speed_share;
  r.magnification = 1;
  r.magnification_step = 0.1f;
  return r;
}

TEST(BattleOutcome, AWinCarriesTheBattlesOwnFiguresAndNoReason) {
  battle::Outcome o = battle::Won(Battle(100, 3, 0.8f, 0));
  EXPECT_EQ(o.stage_number, 3);
  EXPECT_EQ(o.weight, 100);
  EXPECT_EQ(o.boss_hp, 250);
  EXPECT_EQ(o.boss_hp_left, 0);
  EXPECT_EQ(o.blows, 3);
  EXPECT_EQ(o.loss, battle::Loss::kNone);
  EXPECT_EQ(o.upgrade, battle::Upgrade::kNone);
}

TEST(BattleOutcome, ALossSaysWhetherFasterTapsOrMoreWeightWouldHaveWon) {
  const struct {
    const char* what;
    float weight;
    int blows;
    float share;
    battle::Loss loss;
    battle::Upgrade upgrade;
    float needed;  // 250 over the blows of a full-speed battle
  } cases[] = {
      // 4 blows at a sixth of full speed: 24 at full speed, 10.4 each would have done.
      {"slow taps, enough weight", 20, 4, 1.0f / 6, battle::Loss::kTimeOut,
       battle::Upgrade::kWeight, 250.0f / 24},
      {"exactly enough at full speed", 25, 5, 0.5f, battle::Loss::kTimeOut,
       battle::Upgrade::kWeight, 25},
      // Full speed all along: 10 blows, 25 needed; one weight level makes 24 into 26.4.
      {"full speed, one weight level short", 24, 10, 1, battle::Loss::kTooLight,
       battle::Upgrade::kWeight, 25},
      {"full speed, far too light", 5, 10, 1, battle::Loss::kTooLight, battle::Upgrade::kSize, 25},
      {"nothing lifted", 0, 10, 1, battle::Loss::kTooLight, battle::Upgrade::kSize, 25},
      {"no blow landed: the taps cannot be judged", 50, 0, 0.5f, battle::Loss::kTimeOut,
       battle::Upgrade::kWeight, 0},
      {"a share above one counts as full speed", 5, 10, 1.5f, battle::Loss::kTooLight,
       battle::Upgrade::kSize, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    battle::Outcome o = battle::Lost(Battle(c.weight, c.blows, c.share, 100));
    EXPECT_EQ(o.loss, c.loss);
    EXPECT_EQ(o.upgrade, c.upgrade);
    EXPECT_NEAR(o.needed_weight, c.needed, 1e-3);
    EXPECT_EQ(o.weight, c.weight);
    EXPECT_EQ(o.boss_hp_left, 100);
  }
}

TEST(BattleOutcome, TheWeightUpgradesStepCountsAgainstTheFactorAlreadyReached) {
  // At a factor of 2 one more level adds only 5 %: 24 becomes 25.2, enough for 25.
  battle::Record r = Battle(24, 10, 1, 10);
  r.magnification = 2;
  EXPECT_EQ(battle::Lost(r).upgrade, battle::Upgrade::kWeight);
  r.weight = 23;  // 24.15: short of 25
  EXPECT_EQ(battle::Lost(r).upgrade, battle::Upgrade::kSize);
}

}  // namespace
