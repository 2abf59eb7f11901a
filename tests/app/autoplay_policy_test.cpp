// The autoplay bot's choice of upgrades, by skill and by what it saw of the attempt before.
#include <gtest/gtest.h>

#include <optional>

#include "app/autoplay_bot.h"

namespace {

using app::AutoplayBot;
using Upgrade = AutoplayBot::Upgrade;
using Last = AutoplayBot::LastAttempt;

TEST(AutoplayPolicy, SkilledPlayersBuyWhatWouldHaveHelpedAndWeakOnesGuessAfterALoss) {
  struct Case {
    float skill;
    std::optional<Last> last;
    int pick;
    int presses;
    Upgrade upgrade;  // when presses > 0
  } cases[] = {
      // A stage's first attempt: the size, as many presses as the half second holds.
      {1.0f, std::nullopt, 0, 4, Upgrade::kSize},
      {0.75f, std::nullopt, 0, 3, Upgrade::kSize},
      {0.5f, std::nullopt, 0, 2, Upgrade::kSize},
      // After a loss: objects that fit were left -> time; only big ones -> size; none -> weight.
      {1.0f, Last{3, 5}, 0, 4, Upgrade::kTimer},
      {1.0f, Last{0, 5}, 0, 4, Upgrade::kSize},
      {0.5f, Last{0, 0}, 0, 2, Upgrade::kWeight},
      // Below 0.5: nothing on a first attempt, one press on the picked button after a loss.
      {0.49f, std::nullopt, 2, 0, Upgrade::kSize},
      {0.25f, Last{3, 5}, 2, 1, Upgrade::kWeight},
      {0.0f, Last{0, 0}, 1, 1, Upgrade::kSize},
      {0.0f, Last{0, 0}, 0, 1, Upgrade::kTimer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "skill " << c.skill << " pick " << c.pick);
    AutoplayBot::Purchase p = AutoplayBot::Choose(c.skill, c.last, c.pick);
    EXPECT_EQ(p.presses, c.presses);
    if (c.presses > 0) {
      EXPECT_EQ(p.upgrade, c.upgrade);
    }
  }
}

}  // namespace
