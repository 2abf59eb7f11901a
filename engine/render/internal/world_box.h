// A box in world space, lined up with the world's axes.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/math/vector.h"

namespace engine {

struct WorldBox {
  Vec3 min, max;

  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

// The world box around a mesh whose own box is `local_min`..`local_max`, placed by the column-major
// model matrix `m`.
inline WorldBox TransformBox(const float* m, Vec3 local_min, Vec3 local_max) {
  const Vec3 c = (local_min + local_max) * 0.5f, h = (local_max - local_min) * 0.5f;
  const Vec3 wc{m[0] * c.x + m[4] * c.y + m[8] * c.z + m[12],
                m[1] * c.x + m[5] * c.y + m[9] * c.z + m[13],
                m[2] * c.x + m[6] * c.y + m[10] * c.z + m[14]};
  const Vec3 wh{std::fabs(m[0]) * h.x + std::fabs(m[4]) * h.y + std::fabs(m[8]) * h.z,
                std::fabs(m[1]) * h.x + std::fabs(m[5]) * h.y + std::fabs(m[9]) * h.z,
                std::fabs(m[2]) * h.x + std::fabs(m[6]) * h.y + std::fabs(m[10]) * h.z};
  return {wc - wh, wc + wh};
}

}  // namespace engine
