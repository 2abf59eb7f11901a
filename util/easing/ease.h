// One easing curve bound to a duration and two end values, evaluated at a time.
#pragma once

#include "util/easing/ease_type.h"

namespace Easing {

class Ease {
 public:
  Ease(EaseType type, float total, float begin, float end)
      : type(type), total(total), begin(begin), end(end) {}

  float Eval(float t) const { return Eval(type, t, total, begin, end); }

  // Clamps t into [0, total] and returns the curve's value; a type outside the known curves
  // gives 0.
  static float Eval(EaseType type, float t, float total, float begin, float end);
  // The normalised form: clamps t into [0, 1] over a duration of 1.
  static float Eval(EaseType type, float t, float begin, float end);

 private:
  EaseType type;
  float total;
  float begin;
  float end;
};

}  // namespace Easing
