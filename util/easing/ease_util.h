// Easing curves: each takes the time t, the duration, the start value and the end value and
// returns the value at t. All arithmetic is single precision. None of them clamps t; keep it
// within [0, total] (the circular curves have no real value outside it).
#pragma once

namespace Easing {

class EaseUtil {
 public:
  static constexpr float kDefaultBackOvershoot = 1.70158f;

  static float EaseLinear(float t, float total, float begin, float end);

  static float EaseInSine(float t, float total, float begin, float end);
  static float EaseOutSine(float t, float total, float begin, float end);
  static float EaseInOutSine(float t, float total, float begin, float end);

  static float EaseInQuad(float t, float total, float begin, float end);
  static float EaseOutQuad(float t, float total, float begin, float end);
  static float EaseInOutQuad(float t, float total, float begin, float end);

  static float EaseInCubic(float t, float total, float begin, float end);
  static float EaseOutCubic(float t, float total, float begin, float end);
  static float EaseInOutCubic(float t, float total, float begin, float end);

  static float EaseInQuart(float t, float total, float begin, float end);
  static float EaseOutQuart(float t, float total, float begin, float end);
  static float EaseInOutQuart(float t, float total, float begin, float end);

  static float EaseInQuint(float t, float total, float begin, float end);
  static float EaseOutQuint(float t, float total, float begin, float end);
  static float EaseInOutQuint(float t, float total, float begin, float end);

  static float EaseInExpo(float t, float total, float begin, float end);
  static float EaseOutExpo(float t, float total, float begin, float end);
  static float EaseInOutExpo(float t, float total, float begin, float end);

  static float EaseInCirc(float t, float total, float begin, float end);
  static float EaseOutCirc(float t, float total, float begin, float end);
  static float EaseInOutCirc(float t, float total, float begin, float end);

  // a is the amplitude and p the period; 0 selects the default for either.
  static float EaseInElastic(float t, float total, float begin, float end, float a = 0,
                             float p = 0);
  static float EaseOutElastic(float t, float total, float begin, float end, float a = 0,
                              float p = 0);
  static float EaseInOutElastic(float t, float total, float begin, float end, float a = 0,
                                float p = 0);

  // s is the overshoot.
  static float EaseInBack(float t, float total, float begin, float end,
                          float s = kDefaultBackOvershoot);
  static float EaseOutBack(float t, float total, float begin, float end,
                           float s = kDefaultBackOvershoot);
  static float EaseInOutBack(float t, float total, float begin, float end,
                             float s = kDefaultBackOvershoot);

  static float EaseInBounce(float t, float total, float begin, float end);
  static float EaseOutBounce(float t, float total, float begin, float end);
  static float EaseInOutBounce(float t, float total, float begin, float end);
};

}  // namespace Easing
