/*
 * Rescales linearly, with Map going through Normalize: 5 from [0, 10] onto [100, 200] becomes 0.5,
 * then 150.
 */
#include "util/math_map_util.h"

float MathMapUtil::Normalize(float value, float min, float max) {
  float range = max - min;
  // Avoids dividing by zero; reversed ranges still work: (2 - 10) / -10 = 0.8.
  if (range == 0) return 0;
  return (value - min) / range;
}

float MathMapUtil::Map(float value, float before_min, float before_max, float after_min,
                       float after_max) {
  return (after_max - after_min) * Normalize(value, before_min, before_max) + after_min;
}

float MathMapUtil::Standardization(float normal_value, float raw_min, float raw_max) {
  return (raw_max - raw_min) * normal_value + raw_min;
}
