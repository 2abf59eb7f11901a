// What an attempt pays: a won battle pays by its stage, its blow's weight and the blows it
// spared, held within the rule's bounds whatever the battle; a lost one pays the rule's few.
#include <gtest/gtest.h>

#include <limits>

#include "stage/coin_pay.h"

namespace {

coins::Rule TestRule() {
  coins::Rule rule;
  rule.win_base = 20;
  rule.per_stage = 5;
  rule.per_weight = 0.5f;
  rule.par_blows = 10;
  rule.par_blows_per_stage = 2;
  rule.per_blow_spared = 3;
  rule.win_min = 25;
  rule.win_max = 100;
  rule.lost = 4;
  return rule;
}

TEST(CoinPay, AWinPaysByStageWeightAndBlowsSparedWithinItsBounds) {
  struct Case {
    const char* what;
    int stage_index;
    float weight;
    int blows;
    int paid;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"every term", 2, 11, 6, 20 + 10 + 5 + 3 * (10 + 4 - 6)},
      {"a part coin is dropped", 0, 11.9f, 9, 20 + 5 + 3},
      {"a later stage's par is higher", 3, 10, 14, 20 + 15 + 5 + 3 * (10 + 6 - 14)},
      {"more blows than par spare none", 3, 10, 17, 20 + 15 + 5},
      {"a light, slow win on the first stage pays the least", 0, 1, 30, 25},
      {"a heavy lift pays the most and no more", 9, 1e9f, 1, 100},
      {"an unmeasurable weight counts as none", 1, nan, 12, 25},
      {"an endless weight is held at the most", 1, inf, 10, 100},
      {"below-zero figures count as none", -4, -50, -3, 20 + 30},
  };
  const coins::Rule rule = TestRule();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    battle::Record r;
    r.stage_index = c.stage_index;
    r.weight = c.weight;
    r.blows = c.blows;
    EXPECT_EQ(coins::Won(rule, r), c.paid);
  }
}

TEST(CoinPay, ALossPaysTheFewOfTheRule) {
  coins::Rule rule = TestRule();
  EXPECT_EQ(coins::Lost(rule), 4);
  rule.lost = 0;
  EXPECT_EQ(coins::Lost(rule), 0);
}

}  // namespace
