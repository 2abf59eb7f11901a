/*
 * Checks the mapping of a number from one range to another, in a single table that includes values
 * outside the range and ranges of no width.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "util/math_map_util.h"

namespace {

struct MapCase {
  std::string what;
  float got;
  float expected;
};

TEST(MathMapUtilTest, MapsBetweenRangesWithoutClamping) {
  // Map goes through the fraction: 2.5 in 0 to 10 is 0.25, and from 1 towards 0 that gives 0.75.
  // An empty source range counts as fraction 0, so Map answers the target's start.
  const std::vector<MapCase> cases = {
      {"Normalize inside", MathMapUtil::Normalize(5, 0, 10), 0.5f},
      {"Normalize outside", MathMapUtil::Normalize(15, 0, 10), 1.5f},
      {"Normalize below, offset range", MathMapUtil::Normalize(1, 2, 6), -0.25f},
      {"Normalize empty range", MathMapUtil::Normalize(3, 2, 2), 0},
      {"Map", MathMapUtil::Map(5, 0, 10, 100, 200), 150},
      {"Map reversed target", MathMapUtil::Map(2.5f, 0, 10, 1, 0), 0.75f},
      {"Map empty source range", MathMapUtil::Map(7, 4, 4, 1, 9), 1},
      {"Standardization", MathMapUtil::Standardization(0.25f, 10, 20), 12.5f},
      {"Standardization undoes Normalize",
       MathMapUtil::Standardization(MathMapUtil::Normalize(17, -3, 42), -3, 42), 17},
  };
  for (const MapCase& c : cases)
    EXPECT_FLOAT_EQ(c.got, c.expected) << c.what;
}

}  // namespace
