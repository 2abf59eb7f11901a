// The change to the next stage and to the retry under the out-and-in fade: the screen darkens
// in the last half second of the three, is fully dark when the next attempt is built, and
// clears in the half second after; the attempt and its publisher notices keep their moments.
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "flow/game_view.h"
#include "tests/flow/game_fixture.h"
#include "ui/fade.h"

namespace {

class StageChangeFade : public ironsink_test::GameFixture {
 protected:
  void Started() {
    Load();
    Frames(5);
    view_ = Find<GameView>();
    fade_ = Live(view_->fade_);
    ASSERT_NE(fade_, nullptr) << "the game scene has its fade";
    ASSERT_FALSE(fade_->node().active_self()) << "prepared and hidden";
  }
  float Darkness() {
    if (!fade_->node().active_in_hierarchy()) return 0;
    return fade_->node().Find("Panel")->Get<engine::Image>()->color().a;
  }
  double SdkTime(const std::string& call) {
    for (auto& e : Events("sdk"))
      if (e["call"] == call) return e["t"].get<double>();
    return -1;
  }

  // From the end of a battle (`end` run now) to the next attempt: the darkness frame by frame
  // and the frame the next attempt started in.
  void FollowTheChange(void (GameView::*end)(), const char* end_call) {
    ClearTrace();
    (view_->*end)();
    std::vector<std::string> calls = SdkCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind(end_call, 0), 0u) << calls[0];

    int started_at = -1;
    float dark_at_start = -1, peak_before = 0;
    std::vector<float> dark;
    for (int frame = 1; frame <= 240; ++frame) {
      Frames(1);
      dark.push_back(Darkness());
      if (started_at < 0 && SdkCalls().size() > 1) {
        started_at = frame;
        dark_at_start = dark.back();
      }
      if (started_at < 0) peak_before = std::max(peak_before, dark.back());
    }
    ASSERT_EQ(started_at, 180) << "the next attempt 3 s after the end";
    EXPECT_NEAR(SdkTime("level_started") - SdkTime(end_call), 3.0, 1e-4);
    EXPECT_FLOAT_EQ(dark_at_start, 1) << "built while the screen is dark";
    for (int frame = 1; frame < 150; ++frame)
      ASSERT_EQ(dark[frame - 1], 0) << "no fade before 2.5 s, frame " << frame;
    EXPECT_GT(dark[155 - 1], 0);
    EXPECT_LT(dark[155 - 1], 1) << "darkening";
    EXPECT_LT(dark[155 - 1], dark[165 - 1]);
    EXPECT_GT(dark[195 - 1], 0);
    EXPECT_LT(dark[195 - 1], 1) << "clearing";
    for (int frame = 212; frame <= 240; ++frame)
      ASSERT_EQ(dark[frame - 1], 0) << "gone half a second after the start, frame " << frame;
    EXPECT_TRUE(fade_->IsEnd());
    EXPECT_FALSE(fade_->node().active_self());
    EXPECT_EQ(SdkCalls().size(), 2u) << "one start, no other notice";
  }

  GameView* view_ = nullptr;
  Fade* fade_ = nullptr;
};

TEST_F(StageChangeFade, TheNextStageIsBuiltUnderTheFadeThreeSecondsAfterTheWin) {
  Started();
  FollowTheChange(&GameView::LevelClear, "level_completed");
  EXPECT_EQ(SdkCalls().back(), "level_started 1");
}

TEST_F(StageChangeFade, TheRetryIsBuiltUnderTheFadeThreeSecondsAfterTheLoss) {
  Started();
  FollowTheChange(&GameView::LevelFail, "level_failed");
  EXPECT_EQ(SdkCalls().back(), "level_started 0");
  // The fade plays again for the next change.
  FollowTheChange(&GameView::LevelFail, "level_failed");
}

}  // namespace
