// The stage number the player sees from the count of stages won and the stage being played.
#include "flow/stage_number.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(ShownStageNumber, CountsOnPastTheLastStageAndAgreesWithTheStagePlayed) {
  struct Case {
    int won, stage_idx, count, shown;
  };
  constexpr int kMax = std::numeric_limits<int>::max();
  const Case cases[] = {
      {0, 0, 10, 1},    // a new player
      {3, 3, 10, 4},    // the fourth stage
      {9, 9, 10, 10},   // the last stage
      {10, 0, 10, 11},  // the first stage again, the number going on
      {12, 2, 10, 13},  // the second round
      {25, 5, 10, 26},  // the third
      // A write cut short between the stage and the count: the number nearest the count that
      // belongs to the stage played.
      {10, 9, 10, 10},      // the count written, the next stage not
      {9, 0, 10, 11},       // the next stage written, the count not
      {0, 9, 10, 10},       // never below the stage's own place
      {-4, 2, 10, 3},       // a count below zero is none
      {kMax, 7, 10, kMax},  // held at the most an int keeps
      {5, 2, 0, 3},         // no stages: the index's own number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "won " << c.won << ", stage " << c.stage_idx);
    EXPECT_EQ(ShownStageNumber(c.won, c.stage_idx, c.count), c.shown);
  }
}

}  // namespace
