/*
 * Checks the easing curves through both ways of reaching them: by type through Ease::Eval, and
 * directly through the EaseUtil functions. One table pairs each type with its function and its
 * known value at half time, and a single loop runs the table through start, middle, end and points
 * between. Further tests cover the clamping of time, unknown types, the branches inside single
 * curves, and the amplitude and period of the elastic ones.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "util/easing/ease.h"
#include "util/easing/ease_util.h"

namespace {

using Easing::Ease;
using Easing::EaseType;
using Easing::EaseUtil;

struct Curve {
  EaseType type;
  std::string name;
  // The arguments are time, duration, begin and end, in that order; the last is the end value and
  // not the change.
  std::function<float(float, float, float, float)> fn;
  float half;  // value at half the duration from 0 to 1
};

// One name yields the enumerator, the label and the function: CURVE(InQuad, 0.25f) gives
// EaseType::InQuad, "InQuad" and EaseUtil::EaseInQuad. The lambda passes four arguments, so the
// elastic and back curves run with their default extra parameters.
#define CURVE(Name, half)                                                                         \
  Curve {                                                                                         \
    EaseType::Name, #Name,                                                                        \
        [](float t, float d, float b, float e) { return EaseUtil::Ease##Name(t, d, b, e); }, half \
  }

// The rows must stay in the order of the enumerators, since the test compares each type's number
// with its index. The half values follow from the formulas: InCubic gives 0.5 cubed, 0.125, and
// OutCubic mirrors it as 1 - 0.125.
std::vector<Curve> AllCurves() {
  return {
      CURVE(Linear, 0.5f),       CURVE(InSine, 0.29289322f),   CURVE(OutSine, 0.70710678f),
      CURVE(InOutSine, 0.5f),    CURVE(InQuad, 0.25f),         CURVE(OutQuad, 0.75f),
      CURVE(InOutQuad, 0.5f),    CURVE(InCubic, 0.125f),       CURVE(OutCubic, 0.875f),
      CURVE(InOutCubic, 0.5f),   CURVE(InQuart, 0.0625f),      CURVE(OutQuart, 0.9375f),
      CURVE(InOutQuart, 0.5f),   CURVE(InQuint, 0.03125f),     CURVE(OutQuint, 0.96875f),
      CURVE(InOutQuint, 0.5f),   CURVE(InExpo, 0.03125f),      CURVE(OutExpo, 0.96875f),
      CURVE(InOutExpo, 0.5f),    CURVE(InCirc, 0.13397460f),   CURVE(OutCirc, 0.86602540f),
      CURVE(InOutCirc, 0.5f),    CURVE(InElastic, -0.015625f), CURVE(OutElastic, 1.015625f),
      CURVE(InOutElastic, 0.5f), CURVE(InBack, -0.0876975f),   CURVE(OutBack, 1.0876975f),
      CURVE(InOutBack, 0.5f),    CURVE(InBounce, 0.234375f),   CURVE(OutBounce, 0.765625f),
      CURVE(InOutBounce, 0.5f),
  };
}

#undef CURVE

TEST(EasingTest, EveryTypeSelectsItsCurveFromStartThroughHalfToEnd) {
  const std::vector<Curve> curves = AllCurves();
  // The count guards against a dropped row, which the loop alone would not notice at the end of
  // the table.
  ASSERT_EQ(curves.size(), 31u);
  // From 10 to 30 over 2 seconds, so a curve confusing the change with the end value shows.
  const float d = 2, b = 10, e = 30;
  for (size_t i = 0; i < curves.size(); ++i) {
    const Curve& c = curves[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(static_cast<int>(c.type), static_cast<int>(i));
    EXPECT_NEAR(Ease::Eval(c.type, 0, d, b, e), b, 1e-4f);
    EXPECT_NEAR(Ease::Eval(c.type, d, d, b, e), e, 1e-4f);
    // For InQuad this expects 10 + 20 * 0.25 = 15. A curve taking 30 as the change would give
    // 17.5.
    EXPECT_NEAR(Ease::Eval(c.type, d / 2, d, b, e), b + (e - b) * c.half, 1e-4f);
    // Two times lie before the middle and two after, so both halves of the in-out curves are
    // compared. Exact equality is right because the same function should do the arithmetic on both
    // sides.
    for (float t : {0.13f, 0.7f, 1.37f, 1.9f}) {
      EXPECT_EQ(Ease::Eval(c.type, t, d, b, e), c.fn(t, d, b, e)) << "t = " << t;
    }
  }
}

TEST(EasingTest, EaseObjectEvaluatesItsOwnCurve) {
  // The object takes its type, duration, begin and end once, and Eval then needs only the time.
  Ease ease(EaseType::OutCubic, 4, -2, 6);
  EXPECT_EQ(ease.Eval(1), EaseUtil::EaseOutCubic(1, 4, -2, 6));
  // Time 9 is past the duration of 4, so it is clamped and the result is exactly the end value.
  EXPECT_EQ(ease.Eval(9), 6);
}

struct EvalCase {
  std::string what;
  float got;
  float expected;
};

TEST(EasingTest, EvalClampsTimeAndRejectsUnknownTypes) {
  // Five arguments give a time and its duration; four give a time already scaled to 0 to 1. The
  // types run from 0 to 30, so 31 is the first unknown one. Begin is 5 in those rows so that a
  // returned begin cannot pass for 0.
  const std::vector<EvalCase> cases = {
      {"below 0 clamps to the start", Ease::Eval(EaseType::InOutQuad, -1, 2, 10, 20), 10},
      {"past the duration clamps to the end", Ease::Eval(EaseType::InOutQuad, 5, 2, 10, 20), 20},
      {"normalised form", Ease::Eval(EaseType::Linear, 0.25f, 0, 8), 2},
      {"normalised form clamps to 1", Ease::Eval(EaseType::Linear, 1.5f, 0, 8), 8},
      {"normalised form clamps to 0", Ease::Eval(EaseType::InQuad, -3, 4, 8), 4},
      {"type 31 gives 0, not begin", Ease::Eval(static_cast<EaseType>(31), 0.5f, 1, 5, 9), 0},
      {"type -1 gives 0, not begin", Ease::Eval(static_cast<EaseType>(-1), 0.5f, 1, 5, 9), 0},
  };
  for (const EvalCase& c : cases)
    EXPECT_FLOAT_EQ(c.got, c.expected) << c.what;
}

TEST(EasingTest, CurveDetails) {
  // The exponential ends need their own branch: 1 - 2^-10 would leave OutExpo about 0.0039 short
  // of 7, well outside the tolerance. InOutBounce at a quarter is half of InBounce at a half:
  // 0.234375 / 2 = 0.1171875.
  const std::vector<EvalCase> cases = {
      {"InExpo exactly begin at 0", EaseUtil::EaseInExpo(0, 1, 3, 7), 3},
      {"OutExpo exactly end at the end", EaseUtil::EaseOutExpo(1, 1, 3, 7), 7},
      {"OutExpo just before the end", EaseUtil::EaseOutExpo(0.999f, 1, 3, 7), 6.996072f},
      {"InOutQuad midpoint takes the second branch", EaseUtil::EaseInOutQuad(1, 2, 4, 8), 6},
      {"OutBounce first arc", EaseUtil::EaseOutBounce(0.2f, 1, 0, 1), 0.3025f},
      {"OutBounce third arc", EaseUtil::EaseOutBounce(0.8f, 1, 0, 1), 0.94f},
      {"OutBounce last arc", EaseUtil::EaseOutBounce(0.95f, 1, 0, 1), 0.98453125f},
      {"OutBounce at half, scaled", EaseUtil::EaseOutBounce(0.5f, 1, 2, 6), 2 + 4 * 0.765625f},
      {"InOutBounce first half", EaseUtil::EaseInOutBounce(0.25f, 1, 0, 1), 0.1171875f},
      {"InOutBack first half dips below the start", EaseUtil::EaseInOutBack(0.1f, 1, 0, 1),
       -0.0375186f},
      {"InBack with no overshoot is InCubic", EaseUtil::EaseInBack(0.5f, 1, 0, 1, 0), 0.125f},
  };
  for (const EvalCase& c : cases)
    EXPECT_NEAR(c.got, c.expected, 2e-5f) << c.what;
}

TEST(EasingTest, ElasticAmplitudeAndPeriod) {
  // An explicit amplitude at or above the change keeps the ends in place.
  EXPECT_NEAR(EaseUtil::EaseInElastic(0.9999f, 1, 0, 1, 2, 0.4f), 1.0020f, 1e-4f);
  // At the very end the value must be exact, while the check just before it shows that the curve
  // arrives there without a jump.
  EXPECT_EQ(EaseUtil::EaseInElastic(1, 1, 0, 1, 2, 0.4f), 1);
  EXPECT_NEAR(EaseUtil::EaseOutElastic(0.0001f, 1, 0, 1, 2, 0.4f), 0.0034f, 1e-4f);
  EXPECT_EQ(EaseUtil::EaseOutElastic(0, 1, 0, 1, 2, 0.4f), 0);

  // The default period is 0.3 of the duration for in and out, 0.45 for in-out.
  const float d = 2;
  // With a duration of 2 the default periods are 0.3 * 2 = 0.6 and 0.45 * 2 = 0.9. The amplitude
  // of 0 is below the change of 4, so it is replaced and only the period is under test.
  for (float t : {0.3f, 0.77f, 1.6f}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(EaseUtil::EaseInElastic(t, d, 1, 5), EaseUtil::EaseInElastic(t, d, 1, 5, 0, 0.6f));
    EXPECT_EQ(EaseUtil::EaseOutElastic(t, d, 1, 5), EaseUtil::EaseOutElastic(t, d, 1, 5, 0, 0.6f));
    EXPECT_EQ(EaseUtil::EaseInOutElastic(t, d, 1, 5),
              EaseUtil::EaseInOutElastic(t, d, 1, 5, 0, 0.9f));
    // The in-out curve must differ when given the period of the other two, which proves that its
    // default is its own.
    EXPECT_NE(EaseUtil::EaseInOutElastic(t, d, 1, 5),
              EaseUtil::EaseInOutElastic(t, d, 1, 5, 0, 0.6f));
  }
  // An amplitude below the change is replaced by the change.
  EXPECT_EQ(EaseUtil::EaseOutElastic(0.3f, 1, 0, 4, 1, 0), EaseUtil::EaseOutElastic(0.3f, 1, 0, 4));
}

}  // namespace
