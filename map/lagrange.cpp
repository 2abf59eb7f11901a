/*
 * Blends points with quadratic weights: Calc3 bends through three points, Calc4 averages two such
 * curves, and the function from GetLerpFunc chooses between them by the segment's neighbours.
 */
#include "map/lagrange.h"

#include <algorithm>
#include <stdexcept>

engine::Vec3 Lagrange::Calc3(float t, float k, engine::Vec3 p1, engine::Vec3 p2, engine::Vec3 p3) {
  float w1 = (1 - t) * (1 - 2 * t);
  float w2 = k * t * (1 - t);
  float w3 = t * (2 * t - 1);
  // The weights add up to (1 - 2t)^2 + k t (1 - t), which is 1 throughout only for k = 4, hence
  // the division. With k = 0 the sum would be 0 at t = 0.5.
  return (p1 * w1 + p2 * w2 + p3 * w3) / (w1 + w2 + w3);
}

engine::Vec3 Lagrange::Calc4(float t, float k, engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2,
                             engine::Vec3 p3) {
  // The segment is the second half of the first curve and the first half of the second, so both
  // give p1 at t = 0 and p2 at t = 1.
  float s = t * 0.5f;
  engine::Vec3 a = Calc3(s + 0.5f, k, p0, p1, p2);
  engine::Vec3 b = Calc3(s, k, p1, p2, p3);
  return a + (b - a) * 0.5f;
}

KeyFrameList::LerpFunc Lagrange::GetLerpFunc(float k) {
  return [k](float t, const KeyFrameList::List& list, int idx) -> engine::Vec3 {
    if (list.empty()) throw std::invalid_argument("key-frame path: the key-frame list is empty");
    const int n = static_cast<int>(list.size());
    if (idx >= n - 1) return list.front().pos;
    idx = std::max(idx, 0);
    const KeyFrameList::ELEM& a = list[idx];
    const KeyFrameList::ELEM& b = list[idx + 1];
    float span = b.keyframe - a.keyframe;
    float r = span > 0 ? (t - a.keyframe) / span : 0.0f;
    if (n == 2) return a.pos + (b.pos - a.pos) * r;  // no third point to bend through
    if (idx + 2 < n) {
      if (idx >= 1) return Calc4(r, k, list[idx - 1].pos, a.pos, b.pos, list[idx + 2].pos);
      // The first segment has no point before it, so it takes the first half of a single curve.
      return Calc3(r * 0.5f, k, list[0].pos, list[1].pos, list[2].pos);
    }
    // The last segment takes the second half. With three or more points idx is at least 1 here, so
    // idx - 1 exists.
    return Calc3(r * 0.5f + 0.5f, k, list[idx - 1].pos, a.pos, b.pos);
  };
}
