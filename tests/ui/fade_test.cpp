// The fade's darkness over its three kinds, and playing it on request.
#include "ui/fade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/json.h"
#include "engine/scene/node.h"
#include "engine/scene/object_template.h"
#include "engine/ui/image.h"
#include "tests/ui/adapt_fixture.h"

namespace {

using FadeType = Fade::FADE_TYPE;

// Checks the fade at two levels: first the darkness curve as a plain function of kind, progress
// and hold, then the component playing in a scene, where the panel's alpha shows the result. The
// component must go through one activation, which prepares and hides it, before Play works. After
// that, Play shows the node, frames advance the fade, and at its end the node is hidden and the
// mode returns to NONE.
TEST(FadeDarkness, EachKindRunsItsCurve) {
  // Progress outside 0 to 1 is clamped: FADE_OUT at 2 stays at 1, FADE_OUTIN at -1 at 0. A hold of
  // 1 leaves the ramps no length, so progress 0.3 is already fully dark.
  const struct {
    FadeType type;
    float progress, hold, darkness;
  } cases[] = {
      {FadeType::FADE_IN, 0, 0.2f, 1},
      {FadeType::FADE_IN, 0.25f, 0.2f, 0.75f},
      {FadeType::FADE_IN, 1, 0.2f, 0},
      {FadeType::FADE_OUT, 0, 0.2f, 0},
      {FadeType::FADE_OUT, 0.25f, 0.2f, 0.25f},
      {FadeType::FADE_OUT, 2, 0.2f, 1},
      // Out over the first 40 %, dark for the middle 20 %, in over the last 40 %.
      {FadeType::FADE_OUTIN, 0, 0.2f, 0},
      {FadeType::FADE_OUTIN, 0.2f, 0.2f, 0.5f},
      {FadeType::FADE_OUTIN, 0.4f, 0.2f, 1},
      {FadeType::FADE_OUTIN, 0.5f, 0.2f, 1},
      {FadeType::FADE_OUTIN, 0.6f, 0.2f, 1},
      {FadeType::FADE_OUTIN, 0.8f, 0.2f, 0.5f},
      {FadeType::FADE_OUTIN, 1, 0.2f, 0},
      {FadeType::FADE_OUTIN, 0.3f, 1, 1},
      {FadeType::FADE_OUTIN, -1, 0, 0},
      {FadeType::NONE, 0.5f, 0.2f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " at " + std::to_string(c.progress) +
                 ", hold " + std::to_string(c.hold));
    EXPECT_NEAR(Fade::Darkness(c.type, c.progress, c.hold), c.darkness, 1e-5);
  }
}

class FadePlay : public adapt_test::AdaptFixture {
 protected:
  engine::Node* FadeNode() {
    return Build(engine::Json::parse(R"({
      "name": "Fade",
      "components": [{"type": "UiRect"}, {"type": "Animator", "controller": "animations/fade"},
                     {"type": "Fade", "hold_": 0.2}],
      "children": [{"name": "Panel", "components": [{"type": "UiRect"}, {"type": "Image"}]}]
    })"));
  }
  static float Alpha(engine::Node* fade) {
    return fade->Find("Panel")->Get<engine::Image>()->color().a;
  }
};

TEST_F(FadePlay, EachRequestPlaysTheWholeFadeAndHidesItAfter) {
  engine::Node* node = FadeNode();
  auto* fade = node->Get<Fade>();
  EXPECT_FALSE(node->active_self()) << "the first activation prepares and hides";
  // The whole fade takes 1 s; a hold of 0.2 leaves 0.8 s, or 0.4 s for each ramp.
  EXPECT_FLOAT_EQ(fade->Seconds(FadeType::FADE_OUTIN), 1);
  EXPECT_FLOAT_EQ(fade->Seconds(FadeType::FADE_IN), 0.4f);

  // FADE_OUT comes twice to show that repeating a kind plays it again from the start.
  for (FadeType type : {FadeType::FADE_OUT, FadeType::FADE_OUT, FadeType::FADE_IN}) {
    SCOPED_TRACE(static_cast<int>(type));
    fade->Play(type);
    EXPECT_TRUE(node->active_self());
    EXPECT_FALSE(fade->IsEnd());
    // Halfway, both directions pass through alpha 0.5, so one expectation serves all three
    // requests.
    Frames(12);  // 0.2 s of 0.4
    EXPECT_NEAR(Alpha(node), 0.5f, 0.05f);
    // 25 frames in all, one past the 24 that 0.4 s takes.
    Frames(13);
    EXPECT_TRUE(fade->IsEnd());
    EXPECT_FALSE(node->active_self());
    EXPECT_EQ(fade->mode_, FadeType::NONE);
  }
  // The message is evaluated only on failure, so front() is never called on an empty log.
  EXPECT_TRUE(log_.empty()) << log_.front();
}

TEST_F(FadePlay, ARequestOverARunningFadeStartsItAfresh) {
  engine::Node* node = FadeNode();
  auto* fade = node->Get<Fade>();
  fade->Play(FadeType::FADE_OUTIN);
  Frames(30);  // dark
  EXPECT_FLOAT_EQ(Alpha(node), 1);
  fade->Play(FadeType::FADE_OUT);
  // 0.1 s of 0.4 gives 0.25; a fade carried on from the dark would still be near 1.
  Frames(6);
  EXPECT_NEAR(Alpha(node), 0.25f, 0.05f) << "the fade-out from its start";
  EXPECT_EQ(node->Get<engine::Animator>()->CurrentStateName(), "FadeOut");
}

TEST_F(FadePlay, ARequestBeforeThePreparationNamesTheFault) {
  engine::Node* node = runtime_.scene().CreateNode("Fade");
  // Deactivated before the component is added, so the fade never gets its first activation.
  node->SetActive(false);
  auto* fade = node->AddComponent<Fade>();
  fade->Play(FadeType::FADE_IN);
  EXPECT_FALSE(node->active_self()) << "nothing plays";
  EXPECT_EQ(fade->mode_, FadeType::NONE);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("before its first activation"), std::string::npos) << log_[0];
  EXPECT_NE(log_[0].find("\"Fade\""), std::string::npos) << log_[0];
}

}  // namespace
