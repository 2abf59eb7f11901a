/*
 * Turns a curve type and a time into a value by handing the clamped time to the matching EaseUtil
 * function. An Ease object and the normalised overload both go through the overload with a
 * duration, so a single switch picks the curve for all callers. A new EaseType value needs a case
 * there, or it evaluates to 0.
 */
#include "util/easing/ease.h"

#include "util/easing/ease_util.h"

namespace Easing {

float Ease::Eval(EaseType type, float t, float total, float begin, float end) {
  // With a total of 2, a t of -0.5 becomes 0 and a t of 3 becomes 2. A NaN fails both comparisons
  // and goes on unchanged.
  if (t < 0) {
    t = 0;
  } else if (t > total) {
    t = total;
  }
  using U = EaseUtil;
  switch (type) {
    case EaseType::Linear:
      return U::EaseLinear(t, total, begin, end);
    case EaseType::InSine:
      return U::EaseInSine(t, total, begin, end);
    case EaseType::OutSine:
      return U::EaseOutSine(t, total, begin, end);
    case EaseType::InOutSine:
      return U::EaseInOutSine(t, total, begin, end);
    case EaseType::InQuad:
      return U::EaseInQuad(t, total, begin, end);
    case EaseType::OutQuad:
      return U::EaseOutQuad(t, total, begin, end);
    case EaseType::InOutQuad:
      return U::EaseInOutQuad(t, total, begin, end);
    case EaseType::InCubic:
      return U::EaseInCubic(t, total, begin, end);
    case EaseType::OutCubic:
      return U::EaseOutCubic(t, total, begin, end);
    case EaseType::InOutCubic:
      return U::EaseInOutCubic(t, total, begin, end);
    case EaseType::InQuart:
      return U::EaseInQuart(t, total, begin, end);
    case EaseType::OutQuart:
      return U::EaseOutQuart(t, total, begin, end);
    case EaseType::InOutQuart:
      return U::EaseInOutQuart(t, total, begin, end);
    case EaseType::InQuint:
      return U::EaseInQuint(t, total, begin, end);
    case EaseType::OutQuint:
      return U::EaseOutQuint(t, total, begin, end);
    case EaseType::InOutQuint:
      return U::EaseInOutQuint(t, total, begin, end);
    case EaseType::InExpo:
      return U::EaseInExpo(t, total, begin, end);
    case EaseType::OutExpo:
      return U::EaseOutExpo(t, total, begin, end);
    case EaseType::InOutExpo:
      return U::EaseInOutExpo(t, total, begin, end);
    case EaseType::InCirc:
      return U::EaseInCirc(t, total, begin, end);
    case EaseType::OutCirc:
      return U::EaseOutCirc(t, total, begin, end);
    case EaseType::InOutCirc:
      return U::EaseInOutCirc(t, total, begin, end);
    // The elastic and back curves are called without their optional arguments, so amplitude,
    // period and overshoot take the defaults declared in EaseUtil.
    case EaseType::InElastic:
      return U::EaseInElastic(t, total, begin, end);
    case EaseType::OutElastic:
      return U::EaseOutElastic(t, total, begin, end);
    case EaseType::InOutElastic:
      return U::EaseInOutElastic(t, total, begin, end);
    case EaseType::InBack:
      return U::EaseInBack(t, total, begin, end);
    case EaseType::OutBack:
      return U::EaseOutBack(t, total, begin, end);
    case EaseType::InOutBack:
      return U::EaseInOutBack(t, total, begin, end);
    case EaseType::InBounce:
      return U::EaseInBounce(t, total, begin, end);
    case EaseType::OutBounce:
      return U::EaseOutBounce(t, total, begin, end);
    case EaseType::InOutBounce:
      return U::EaseInOutBounce(t, total, begin, end);
  }
  // The range plays no part here: from 5 to 10 the answer is still 0, not 5.
  return 0;  // not a known curve
}

float Ease::Eval(EaseType type, float t, float begin, float end) {
  if (t < 0) {
    t = 0;
  } else if (t > 1) {
    t = 1;
  }
  // The duration of 1 makes t itself the fraction: Linear at 0.25 from 10 to 20 gives 12.5.
  return Eval(type, t, 1, begin, end);
}

}  // namespace Easing
