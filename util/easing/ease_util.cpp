/*
 * Computes the easing curves as stateless formulas. They work on the change c = end - begin and
 * add begin back last, so a falling range needs no special case. The polynomial, circular and back
 * curves of the InOut kind use a doubled fraction y from 0 to 2, where the first half lies below
 * 1. The elastic curves share one helper for amplitude and phase, and the other two bounce curves
 * are built from EaseOutBounce.
 */
#include "util/easing/ease_util.h"

#include <cmath>

namespace Easing {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;

float Pow2(float y) {
  return std::exp2(y);
}

// The amplitude and phase shared by the three elastic curves.
struct ElasticShape {
  float amplitude;
  float phase;
};

ElasticShape ElasticSetUp(float c, float a, float p) {
  // An amplitude of 0, or one smaller than the change, is replaced by c with a phase of a quarter
  // period. Past this test c / a lies within -1 to 1, as asin needs: c = 10, a = 20 gives
  // asin(0.5), a phase of p / 12.
  if (a == 0 || a < std::fabs(c)) return {c, p / 4};
  return {a, p / (2 * kPi) * std::asin(c / a)};
}

}  // namespace

float EaseUtil::EaseLinear(float t, float total, float begin, float end) {
  float c = end - begin;
  return c * t / total + begin;
}

float EaseUtil::EaseInSine(float t, float total, float begin, float end) {
  float c = end - begin;
  float x = t / total;
  // Over a quarter turn the cosine falls from 1 to 0, so the value rises from begin by c.
  return c - c * std::cos(x * kHalfPi) + begin;
}

float EaseUtil::EaseOutSine(float t, float total, float begin, float end) {
  float c = end - begin;
  float x = t / total;
  return c * std::sin(x * kHalfPi) + begin;
}

float EaseUtil::EaseInOutSine(float t, float total, float begin, float end) {
  float c = end - begin;
  // Over half a turn cos - 1 goes from 0 to -2, which -c / 2 turns into 0 to c.
  return -c / 2 * (std::cos(t * kPi / total) - 1) + begin;
}

float EaseUtil::EaseInQuad(float t, float total, float begin, float end) {
  float c = end - begin;
  float x = t / total;
  return c * x * x + begin;
}

float EaseUtil::EaseOutQuad(float t, float total, float begin, float end) {
  float c = end - begin;
  float x = t / total;
  // At x = 0.5 this is -c * 0.5 * -1.5, or 0.75 of the change.
  return -c * x * (x - 2) + begin;
}

float EaseUtil::EaseInOutQuad(float t, float total, float begin, float end) {
  float c = end - begin;
  float y = t / (total / 2);
  if (y < 1) return c / 2 * y * y + begin;
  // At y = 1 this gives c / 2, where the first half ends, and at y = 2 it gives c.
  return -c / 2 * ((y - 1) * (y - 3) - 1) + begin;
}

float EaseUtil::EaseInCubic(float t, float total, float begin, float end) {
  float c = end - begin;
  float x = t / total;
  return c * x * x * x + begin;
}

float EaseUtil::EaseOutCubic(float t, float total, float begin, float end) {
  float c = end - begin;
  // y runs from -1 to 0; halfway, the cube is -0.125 and the curve has covered 0.875 of the
  // change.
  float y = t / total - 1;
  return c * (y * y * y + 1) + begin;
}

float EaseUtil::EaseInOutCubic(float t, float total, float begin, float end) {
  float c = end - begin;
  float y = t / (total / 2);
  if (y < 1) return c / 2 * y * y * y + begin;
  // z runs from -1 to 0 over the second half, so the curve lands on end when z reaches 0.
  float z = y - 2;
  return c / 2 * (z * z * z + 2) + begin;
}

float EaseUtil::EaseInQuart(float t, float total, float begin, float end) {
  float c = end - begin;
  float x = t / total;
  return c * x * x * x * x + begin;
}

float EaseUtil::EaseOutQuart(float t, float total, float begin, float end) {
  float c = end - begin;
  float y = t / total - 1;
  // An even power loses the sign of y, hence the negated factor, unlike the cubic: halfway gives 1
  // - 0.0625 = 0.9375 of the change.
  return -c * (y * y * y * y - 1) + begin;
}

float EaseUtil::EaseInOutQuart(float t, float total, float begin, float end) {
  float c = end - begin;
  float y = t / (total / 2);
  if (y < 1) return c / 2 * y * y * y * y + begin;
  float z = y - 2;
  return -c / 2 * (z * z * z * z - 2) + begin;
}

float EaseUtil::EaseInQuint(float t, float total, float begin, float end) {
  float c = end - begin;
  float x = t / total;
  return c * x * x * x * x * x + begin;
}

float EaseUtil::EaseOutQuint(float t, float total, float begin, float end) {
  float c = end - begin;
  float y = t / total - 1;
  return c * (y * y * y * y * y + 1) + begin;
}

float EaseUtil::EaseInOutQuint(float t, float total, float begin, float end) {
  float c = end - begin;
  float y = t / (total / 2);
  if (y < 1) return c / 2 * y * y * y * y * y + begin;
  float z = y - 2;
  return c / 2 * (z * z * z * z * z + 2) + begin;
}

float EaseUtil::EaseInExpo(float t, float total, float begin, float end) {
  // The power is still 1/1024 at t = 0, so the formula alone would start slightly off begin.
  if (t <= 0) return begin;
  float c = end - begin;
  float x = t / total;
  return c * Pow2(10 * (x - 1)) + begin;
}

float EaseUtil::EaseOutExpo(float t, float total, float begin, float end) {
  // Likewise, the formula alone would stop 1/1024 of the change short of end.
  if (t >= total) return end;
  float c = end - begin;
  return c * (1 - Pow2(-10 * t / total)) + begin;
}

float EaseUtil::EaseInOutExpo(float t, float total, float begin, float end) {
  if (t <= 0) return begin;
  if (t >= total) return end;
  float c = end - begin;
  float y = t / (total / 2);
  if (y < 1) return c / 2 * Pow2(10 * (y - 1)) + begin;
  return c / 2 * (2 - Pow2(-10 * (y - 1))) + begin;
}

float EaseUtil::EaseInCirc(float t, float total, float begin, float end) {
  float c = end - begin;
  float x = t / total;
  // At x = 0.6 the root is 0.8, so a fifth of the change is covered.
  return -c * (std::sqrt(1 - x * x) - 1) + begin;
}

float EaseUtil::EaseOutCirc(float t, float total, float begin, float end) {
  float c = end - begin;
  float y = t / total - 1;
  return c * std::sqrt(1 - y * y) + begin;
}

float EaseUtil::EaseInOutCirc(float t, float total, float begin, float end) {
  float c = end - begin;
  float y = t / (total / 2);
  if (y < 1) return -c / 2 * (std::sqrt(1 - y * y) - 1) + begin;
  float z = y - 2;
  return c / 2 * (std::sqrt(1 - z * z) + 1) + begin;
}

float EaseUtil::EaseInElastic(float t, float total, float begin, float end, float a, float p) {
  if (t == 0) return begin;
  float c = end - begin;
  float x = t / total;
  if (x == 1) return begin + c;
  // A period of 0 means 0.3 of the duration, for example 0.6 for a total of 2.
  if (p == 0) p = 0.3f * total;
  ElasticShape shape = ElasticSetUp(c, a, p);
  float omega = 2 * kPi / p;
  float y = x - 1;
  // y runs from -1 to 0, so the power grows from 1/1024 to 1 and the swings widen towards the end.
  return -(shape.amplitude * Pow2(10 * y) * std::sin((y * total - shape.phase) * omega)) + begin;
}

float EaseUtil::EaseOutElastic(float t, float total, float begin, float end, float a, float p) {
  if (t == 0) return begin;
  float c = end - begin;
  float x = t / total;
  if (x == 1) return begin + c;
  if (p == 0) p = 0.3f * total;
  ElasticShape shape = ElasticSetUp(c, a, p);
  float omega = 2 * kPi / p;
  // The mirror case: the swings are widest at the start and die down around end.
  return shape.amplitude * Pow2(-10 * x) * std::sin((x * total - shape.phase) * omega) + c + begin;
}

float EaseUtil::EaseInOutElastic(float t, float total, float begin, float end, float a, float p) {
  if (t == 0) return begin;
  float c = end - begin;
  float y = t / (total / 2);
  if (y == 2) return begin + c;
  if (p == 0) p = 0.45f * total;
  ElasticShape shape = ElasticSetUp(c, a, p);
  float omega = 2 * kPi / p;
  float z = y - 1;
  float wave = std::sin((z * total - shape.phase) * omega);
  // At y = 1 amplitude times wave equals -c for either shape, so both branches give half the
  // change and the halves join.
  if (y < 1) return -0.5f * (shape.amplitude * Pow2(10 * z) * wave) + begin;
  return shape.amplitude * Pow2(-10 * z) * wave * 0.5f + c + begin;
}

float EaseUtil::EaseInBack(float t, float total, float begin, float end, float s) {
  float c = end - begin;
  float x = t / total;
  // With a positive s the bracket is negative until x = s / (s + 1), about 0.63 for the default,
  // so the value first moves away from end.
  return c * x * x * ((s + 1) * x - s) + begin;
}

float EaseUtil::EaseOutBack(float t, float total, float begin, float end, float s) {
  float c = end - begin;
  float y = t / total - 1;
  // With the default s, halfway gives about 1.088 of the change, already past end.
  return c * (y * y * ((s + 1) * y + s) + 1) + begin;
}

float EaseUtil::EaseInOutBack(float t, float total, float begin, float end, float s) {
  float c = end - begin;
  float s2 = s * 1.525f;
  float y = t / (total / 2);
  // At y = 1 the bracket is 1 whatever s2 is, so the halves meet at c / 2.
  if (y < 1) return c / 2 * (y * y * ((s2 + 1) * y - s2)) + begin;
  float z = y - 2;
  return c / 2 * (z * z * ((s2 + 1) * z + s2) + 2) + begin;
}

float EaseUtil::EaseOutBounce(float t, float total, float begin, float end) {
  float c = end - begin;
  float x = t / total;
  // 7.5625 is 2.75 squared, so this arc reaches the full change exactly at x = 1 / 2.75. Each
  // later arc is the same parabola, shifted and raised to touch the full change at both of its
  // ends: 0.5 / 2.75 from the middle of the second adds 0.25 to 0.75.
  if (x < 1 / 2.75f) return c * (7.5625f * x * x) + begin;
  if (x < 2 / 2.75f) {
    float y = x - 1.5f / 2.75f;
    return c * (7.5625f * y * y + 0.75f) + begin;
  }
  if (x < 2.5f / 2.75f) {
    float y = x - 2.25f / 2.75f;
    return c * (7.5625f * y * y + 0.9375f) + begin;
  }
  float y = x - 2.625f / 2.75f;
  return c * (7.5625f * y * y + 0.984375f) + begin;
}

float EaseUtil::EaseInBounce(float t, float total, float begin, float end) {
  float c = end - begin;
  // Runs the out curve backwards in time and upside down. It is asked for the range 0 to c so that
  // begin is added only once.
  return c - EaseOutBounce(total - t, total, 0, c) + begin;
}

float EaseUtil::EaseInOutBounce(float t, float total, float begin, float end) {
  float c = end - begin;
  // Each half plays a whole bounce at double speed and half height. For a total of 1, t = 0.25
  // reads the out curve at 0.5, which is 0.765625, and gives about 0.117 of the change.
  if (t < total / 2) return (c - EaseOutBounce(total - 2 * t, total, 0, c)) * 0.5f + begin;
  return EaseOutBounce(2 * t - total, total, 0, c) * 0.5f + c * 0.5f + begin;
}

}  // namespace Easing
