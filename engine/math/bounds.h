// An axis-aligned box in 3D: its smallest and largest corner. Starts empty and grows to take in
// points and other boxes.
#pragma once

#include <algorithm>
#include <array>

#include "engine/math/vector.h"

namespace engine {

struct Bounds {
  Vec3 min{1, 1, 1};
  Vec3 max{-1, -1, -1};  // min above max: empty

  static constexpr Bounds FromMinMax(Vec3 lo, Vec3 hi) {
    Bounds b;
    b.min = lo;
    b.max = hi;
    return b;
  }

  constexpr bool empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
  constexpr Vec3 center() const {
    return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f};
  }
  constexpr Vec3 size() const { return max - min; }

  void Include(Vec3 p) {
    if (empty()) {
      min = max = p;
      return;
    }
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
  }
  void Include(const Bounds& o) {
    if (o.empty()) return;
    Include(o.min);
    Include(o.max);
  }

  // The eight corners, x varying fastest.
  std::array<Vec3, 8> Corners() const {
    std::array<Vec3, 8> out;
    for (int i = 0; i < 8; ++i)
      out[static_cast<std::size_t>(i)] = {i & 1 ? max.x : min.x, i & 2 ? max.y : min.y,
                                          i & 4 ? max.z : min.z};
    return out;
  }
};

}  // namespace engine
