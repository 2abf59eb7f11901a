// The haptics service: requests go to the platform's sink, held to a short vibration; without a
// sink (the desktop) they do nothing.
#include "engine/platform/haptics.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/project_settings.h"
#include "engine/loop/runtime.h"

namespace {

class Recorded : public engine::VibrationSink {
 public:
  explicit Recorded(std::vector<int>& asked) : asked_(asked) {}
  void Vibrate(int milliseconds) override { asked_.push_back(milliseconds); }

 private:
  std::vector<int>& asked_;
};

TEST(Haptics, RequestsReachTheSinkHeldToAShortVibration) {
  engine::Runtime runtime(engine::ProjectSettings(), IRONSINK_SOURCE_ASSETS, nullptr);
  engine::Haptics& haptics = runtime.Service<engine::Haptics>();
  EXPECT_FALSE(haptics.available()) << "no sink until the platform gives one";
  haptics.Vibrate(20);  // nothing to reach, nothing fails

  std::vector<int> asked;
  haptics.UseSink(std::make_unique<Recorded>(asked));
  EXPECT_TRUE(haptics.available());
  for (int ms : {20, 0, -5, 1, 5000, engine::Haptics::kLongestMilliseconds})
    haptics.Vibrate(ms);
  EXPECT_EQ(asked, (std::vector<int>{20, 1, engine::Haptics::kLongestMilliseconds,
                                     engine::Haptics::kLongestMilliseconds}));
}

}  // namespace
