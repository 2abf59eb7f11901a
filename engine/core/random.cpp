#include "engine/core/random.h"

namespace engine {

// The distributions are written out rather than taken from <random>, whose results differ
// between standard libraries; a seed must give the same run everywhere.
int Random::Range(int min, int max) {
  if (max <= min) return min;
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<int>(min + static_cast<std::int64_t>(generator_() % span));
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  double unit = static_cast<double>(generator_() >> 11) * (1.0 / 9007199254740991.0);
  return static_cast<float>(min + (static_cast<double>(max) - min) * unit);
}

}  // namespace engine
