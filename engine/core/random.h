// Random numbers in a range, all from one seeded generator: the same seed and the same input
// give the same run.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : generator_(seed) {}

  void Seed(std::uint64_t seed) { generator_.seed(seed); }
  // An integer from `min` up to but not including `max`; `min` when the range is empty.
  int Range(int min, int max);
  // A float from `min` to `max`, both included.
  float Range(float min, float max);

 private:
  std::mt19937_64 generator_;
};

}  // namespace engine
