#include "engine/physics/triangle_mesh_shapes.h"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {

bool TriangleMeetsBox(const btVector3* t, const btVector3& center, const btVector3& half) {
  btVector3 v[3] = {t[0] - center, t[1] - center, t[2] - center};
  for (int k = 0; k < 3; ++k) {
    btScalar lo = std::min({v[0][k], v[1][k], v[2][k]});
    btScalar hi = std::max({v[0][k], v[1][k], v[2][k]});
    if (lo > half[k] || hi < -half[k]) return false;
  }
  btVector3 edges[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
  auto apart = [&](const btVector3& axis) {
    btScalar p0 = axis.dot(v[0]), p1 = axis.dot(v[1]), p2 = axis.dot(v[2]);
    btScalar r = half.x() * std::abs(axis.x()) + half.y() * std::abs(axis.y()) +
                 half.z() * std::abs(axis.z());
    return std::min({p0, p1, p2}) > r || std::max({p0, p1, p2}) < -r;
  };
  if (apart(edges[0].cross(edges[1]))) return false;
  const btVector3 box_axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (const btVector3& e : edges)
    for (const btVector3& a : box_axes)
      if (apart(a.cross(e))) return false;
  return true;
}

namespace {

btVector3 GrownHalf(const btVector3& aabb_min, const btVector3& aabb_max) {
  return (aabb_max - aabb_min) * 0.5f + btVector3(kSafeDistance, kSafeDistance, kSafeDistance);
}

}  // namespace

void TreeMeshShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabb_min,
                                        const btVector3& aabb_max) const {
  struct Meeting : btTriangleCallback {
    btTriangleCallback* inner = nullptr;
    btVector3 center, half;
    void processTriangle(btVector3* triangle, int part, int index) override {
      if (TriangleMeetsBox(triangle, center, half)) inner->processTriangle(triangle, part, index);
    }
  } meeting;
  meeting.inner = callback;
  meeting.center = (aabb_min + aabb_max) * 0.5f;
  meeting.half = GrownHalf(aabb_min, aabb_max);
  btBvhTriangleMeshShape::processAllTriangles(&meeting, aabb_min, aabb_max);
}

SmallMeshShape::SmallMeshShape(const std::vector<btScalar>& vertices,
                               const std::vector<int>& indices) {
  m_shapeType = kSmallMeshShapeType;
  unscaled_.reserve(indices.size());
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
    for (int k = 0; k < 3; ++k) {
      std::size_t at = 3 * static_cast<std::size_t>(indices[i + k]);
      unscaled_.emplace_back(vertices[at], vertices[at + 1], vertices[at + 2]);
    }
  Place();
}

void SmallMeshShape::setLocalScaling(const btVector3& scaling) {
  scaling_ = scaling;
  Place();
}

void SmallMeshShape::Place() {
  corners_.resize(unscaled_.size());
  for (std::size_t i = 0; i < unscaled_.size(); ++i)
    corners_[i] = unscaled_[i] * scaling_;
  std::size_t n = corners_.size() / 3;
  lo_.resize(n);
  hi_.resize(n);
  local_lo_ = local_hi_ = n > 0 ? corners_[0] : btVector3(0, 0, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const btVector3* t = &corners_[3 * i];
    lo_[i] = hi_[i] = t[0];
    for (int k = 1; k < 3; ++k) {
      lo_[i].setMin(t[k]);
      hi_[i].setMax(t[k]);
    }
    local_lo_.setMin(lo_[i]);
    local_hi_.setMax(hi_[i]);
  }
}

void SmallMeshShape::getAabb(const btTransform& t, btVector3& aabb_min, btVector3& aabb_max) const {
  btTransformAabb(local_lo_, local_hi_, getMargin(), t, aabb_min, aabb_max);
}

void SmallMeshShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabb_min,
                                         const btVector3& aabb_max) const {
  btVector3 center = (aabb_min + aabb_max) * 0.5f;
  btVector3 half = GrownHalf(aabb_min, aabb_max);
  for (std::size_t i = 0; i < lo_.size(); ++i) {
    if (!TestAabbAgainstAabb2(lo_[i], hi_[i], aabb_min, aabb_max)) continue;
    btVector3 t[3] = {corners_[3 * i], corners_[3 * i + 1], corners_[3 * i + 2]};
    if (!TriangleMeetsBox(t, center, half)) continue;
    callback->processTriangle(t, 0, static_cast<int>(i));
  }
}

}  // namespace engine::physics_detail
