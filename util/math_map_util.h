// Maps numbers between ranges. Nothing is clamped: values outside a range map outside the other.
#pragma once

class MathMapUtil {
 public:
  // (value - min) / (max - min), or 0 when the range is empty.
  static float Normalize(float value, float min, float max);
  // Moves value from [before_min, before_max] onto [after_min, after_max]; an empty source
  // range maps everything to after_min.
  static float Map(float value, float before_min, float before_max, float after_min,
                   float after_max);
  // The inverse of Normalize: a 0-to-1 value back onto [raw_min, raw_max].
  static float Standardization(float normal_value, float raw_min, float raw_max);
};
