#include "engine/physics/internal/changed_region.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/physics/triangle_mesh_shapes.h"

namespace engine::physics_detail {

namespace {

// The outline of a mesh shape, worked out the first time it is asked for.
const FlatOutline& OutlineOf(ShapeHolder& h) {
  if (h.outline) return *h.outline;
  FlatOutline& out = h.outline.emplace();
  if (!h.how) h.how = DescribeMesh(h.vertices, h.indices);
  if (!h.how->flat) return out;
  const std::vector<btScalar>& v = h.vertices;
  out.border.reserve(h.how->border.size());
  for (auto [i0, i1] : h.how->border) {
    Edge p{v[3 * i0], v[3 * i0 + 1], v[3 * i0 + 2], v[3 * i1], v[3 * i1 + 1], v[3 * i1 + 2]};
    Edge q{p[3], p[4], p[5], p[0], p[1], p[2]};
    out.border.push_back(std::min(p, q));
  }
  std::sort(out.border.begin(), out.border.end());
  out.flat = true;
  out.normal = h.how->normal;
  out.origin = h.how->origin;
  return out;
}

}  // namespace

bool ChangedRegion::Find(ShapeHolder& before, ShapeHolder& after, const btTransform& pose) {
  const FlatOutline& a = OutlineOf(before);
  const FlatOutline& b = OutlineOf(after);
  if (!a.flat || !b.flat) return false;
  if (std::abs(a.normal.dot(b.normal)) < 1 - 1e-6f ||
      std::abs(b.normal.dot(a.origin - b.origin)) > kFlatTolerance)
    return false;
  to_local_ = pose.inverse();
  origin_ = b.origin;
  btPlaneSpace1(b.normal, u_, v_);
  lo_.clear(), hi_.clear(), flat_.clear();
  btVector3 local_lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), local_hi = -local_lo;
  const btVector3 grow(kMargin, kMargin, kMargin);
  auto take = [&](const Edge& e) {
    btVector3 p(e[0], e[1], e[2]), q(e[3], e[4], e[5]);
    btVector3 lo = p, hi = p;
    lo.setMin(q), hi.setMax(q);
    lo_.push_back(lo - grow), hi_.push_back(hi + grow);
    local_lo.setMin(lo), local_hi.setMax(hi);
    btVector3 dp = p - origin_, dq = q - origin_;
    btScalar x0 = u_.dot(dp), y0 = v_.dot(dp), x1 = u_.dot(dq), y1 = v_.dot(dq);
    flat_.push_back(x0), flat_.push_back(y0), flat_.push_back(x1), flat_.push_back(y1);
  };
  // The symmetric difference of the two sorted border lists.
  auto i = a.border.begin(), j = b.border.begin();
  while (i != a.border.end() || j != b.border.end()) {
    if (j == b.border.end() || (i != a.border.end() && *i < *j)) {
      take(*i++);
    } else if (i == a.border.end() || *j < *i) {
      take(*j++);
    } else {
      ++i, ++j;
    }
  }
  if (lo_.empty()) {
    all_lo_.setValue(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);  // nothing changed
    all_hi_ = -all_lo_;
  } else {
    btTransformAabb(local_lo, local_hi, kMargin, pose, all_lo_, all_hi_);
  }
  return true;
}

bool ChangedRegion::Bound(ShapeHolder& before, ShapeHolder& after, const btTransform& pose,
                          btVector3& lo, btVector3& hi) {
  const std::size_t count = after.vertices.size() / 3;
  if (before.vertices.size() != after.vertices.size() || before.indices != after.indices)
    return false;
  if (!before.how) before.how = DescribeMesh(before.vertices, before.indices);
  if (!after.how) {
    std::optional<FlatMesh> like =
        DescribeLike(*before.how, before.indices, count, after.vertices, after.indices);
    if (!like) return false;
    after.how = std::move(like);
  }
  const FlatMesh &a = *before.how, &b = *after.how;
  if (!a.flat || !b.flat || !a.distinct || !b.distinct) return false;
  const std::vector<btScalar>&u = before.vertices, &v = after.vertices;
  auto at = [](const std::vector<btScalar>& w, std::size_t i) {
    return btVector3(w[3 * i], w[3 * i + 1], w[3 * i + 2]);
  };
  // The ends, before and after, of every border edge with an end that moved (an edge whose
  // ends both stayed is the same edge in both), found by vertex: each is an end of two edges.
  moved_.assign(count, 0);
  near_.assign(count, 0);
  for (std::size_t i = 0; i < count; ++i)
    moved_[i] =
        u[3 * i] != v[3 * i] || u[3 * i + 1] != v[3 * i + 1] || u[3 * i + 2] != v[3 * i + 2];
  for (auto [i, j] : b.border)
    if (moved_[i] || moved_[j]) near_[i] = near_[j] = 1;
  btVector3 local_lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), local_hi = -local_lo;
  for (std::size_t i = 0; i < count; ++i) {
    if (!near_[i]) continue;
    btVector3 p = at(u, i), q = at(v, i);
    local_lo.setMin(p), local_hi.setMax(p);
    local_lo.setMin(q), local_hi.setMax(q);
  }
  if (local_lo.x() > local_hi.x()) {
    lo = local_lo, hi = local_hi;  // nothing moved: an empty box
    return true;
  }
  btTransformAabb(local_lo, local_hi, 2 * kMargin, pose, lo, hi);
  return true;
}

bool ChangedRegion::Touches(const btVector3& lo, const btVector3& hi) const {
  if (!TestAabbAgainstAabb2(lo, hi, all_lo_, all_hi_)) return false;
  // The body's box in local space (a box around the turned box, so never smaller).
  btVector3 local_lo, local_hi;
  btTransformAabb(lo, hi, 0, to_local_, local_lo, local_hi);
  for (std::size_t k = 0; k < lo_.size(); ++k)
    if (TestAabbAgainstAabb2(local_lo, local_hi, lo_[k], hi_[k])) return true;
  // Clear of every changed edge: over a changed part when a ray from the middle along +u
  // crosses an odd number of them.
  btVector3 middle = (local_lo + local_hi) * 0.5f - origin_;
  btScalar mx = u_.dot(middle), my = v_.dot(middle);
  bool inside = false;
  for (std::size_t k = 0; k + 3 < flat_.size(); k += 4) {
    btScalar ax = flat_[k], ay = flat_[k + 1], bx = flat_[k + 2], by = flat_[k + 3];
    if ((ay > my) != (by > my) && ax + (my - ay) * (bx - ax) / (by - ay) > mx) inside = !inside;
  }
  return inside;
}

}  // namespace engine::physics_detail
