/*
 * Uses the tag's single digit as an index into a table, so "3" gives 14.4 while "8" and "12" give
 * 0.
 */
#include "hole/fall_object_weight.h"

#include <array>

float FallObjectWeight(std::string_view tag) {
  static constexpr std::array<float, 8> kWeights = {1,     2.5f,  7,      14.4f,
                                                    32.3f, 67.1f, 106.9f, 182.6f};
  // The length is tested first, so an empty tag is never indexed.
  if (tag.size() != 1 || tag[0] < '0' || tag[0] > '7') return 0;
  return kWeights[static_cast<std::size_t>(tag[0] - '0')];
}
