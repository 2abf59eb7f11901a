/*
 * Narrows a query to the triangles near its box, and lets one triangle stand for a flat mesh where
 * the box lies clear of the border. DescribeMesh finds the plane and border, or DescribeLike
 * borrows the border of an earlier mesh with the same triangles. In SmallMeshShape, Build unpacks
 * these on the first query and Place scales them; until then Bounds keeps the box current. The
 * shape reads its holder's vectors through pointers, so after they change Reread has to run before
 * the next query.
 */
#include "engine/physics/triangle_mesh_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

namespace engine::physics_detail {

// Coordinates are taken from the box's centre, so the box spans -half to half. Strict comparisons
// make mere touching count as meeting.
bool TriangleMeetsBox(const btVector3* t, const btVector3& center, const btVector3& half) {
  btVector3 v[3] = {t[0] - center, t[1] - center, t[2] - center};
  for (int k = 0; k < 3; ++k) {
    btScalar lo = std::min({v[0][k], v[1][k], v[2][k]});
    btScalar hi = std::max({v[0][k], v[1][k], v[2][k]});
    if (lo > half[k] || hi < -half[k]) return false;
  }
  btVector3 edges[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
  // r is the box's reach along the axis: half sizes (1, 2, 3) and axis (1, 1, 0) give 3, so
  // corners projecting to 4, 5 and 6 are apart. A zero axis, as from an edge parallel to a box
  // axis, gives 0 > 0 and separates nothing.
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

// A vertex's place beside its number, so that a sort by place reads them in order.
struct Place {
  btScalar x, y, z;
  int i;
  bool SameAs(const Place& o) const { return x == o.x && y == o.y && z == o.z; }
};

// The vertices sorted by place, then number.
std::vector<Place> ByPlace(const std::vector<btScalar>& v) {
  std::size_t count = v.size() / 3;
  std::vector<Place> order(count);
  for (std::size_t i = 0; i < count; ++i)
    order[i] = {v[3 * i], v[3 * i + 1], v[3 * i + 2], static_cast<int>(i)};
  std::sort(order.begin(), order.end(), [](const Place& a, const Place& b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    if (a.z != b.z) return a.z < b.z;
    // Ties go by number, so each run of one place starts with its lowest number, which
    // DescribeMesh spreads over the run.
    return a.i < b.i;
  });
  return order;
}

// The plane of the first triangle with an area into `out`; true when every vertex lies in it.
bool InOnePlane(const std::vector<btScalar>& v, const std::vector<int>& t, FlatMesh& out) {
  auto at = [&](int i) { return btVector3(v[3 * i], v[3 * i + 1], v[3 * i + 2]); };
  if (t.empty() || v.empty()) return false;
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    btVector3 p0 = at(t[i]), n = (at(t[i + 1]) - p0).cross(at(t[i + 2]) - p0);
    // The cross product's length is twice the area, so triangles below about 5e-7 are passed over
    // as too thin for a normal.
    if (n.length2() > 1e-12f) {
      out.normal = n.normalized();
      out.origin = p0;
      break;
    }
  }
  if (out.normal.length2() == 0) return false;
  std::size_t count = v.size() / 3;
  for (std::size_t i = 0; i < count; ++i)
    if (std::abs(out.normal.dot(at(static_cast<int>(i)) - out.origin)) > kFlatTolerance)
      return false;
  return true;
}

}  // namespace

std::optional<FlatMesh> DescribeLike(const FlatMesh& before, const std::vector<int>& before_indices,
                                     std::size_t before_vertices, const std::vector<btScalar>& v,
                                     const std::vector<int>& t) {
  // The border follows from the indices and from which vertices coincide, so equal indices with no
  // coinciding vertices on either side give the same border.
  if (!before.flat || !before.distinct || before_vertices != v.size() / 3 || before_indices != t)
    return std::nullopt;
  std::vector<Place> order = ByPlace(v);
  for (std::size_t i = 1; i < order.size(); ++i)
    if (order[i].SameAs(order[i - 1])) return std::nullopt;
  FlatMesh out;
  if (!InOnePlane(v, t, out)) return out;
  out.border = before.border;
  out.flat = true;
  out.distinct = true;
  return out;
}

FlatMesh DescribeMesh(const std::vector<btScalar>& v, const std::vector<int>& t) {
  FlatMesh out;
  if (!InOnePlane(v, t, out)) return out;
  std::size_t count = v.size() / 3;
  // Edges counted by vertex number, vertices at one place sharing the lowest number.
  std::vector<Place> order = ByPlace(v);
  std::vector<int> same(count);
  out.distinct = true;
  for (std::size_t i = 0; i < count; ++i) {
    bool shared = i > 0 && order[i].SameAs(order[i - 1]);
    // With vertices 2, 5 and 7 at one place, the sorted run is 2, 5, 7 and each copies the entry
    // before it, so all three map to 2.
    same[order[i].i] = shared ? same[order[i - 1].i] : order[i].i;
    out.distinct = out.distinct && !shared;
  }
  std::vector<std::uint64_t> keys;
  keys.reserve(t.size());
  for (std::size_t i = 0; i + 2 < t.size(); i += 3)
    for (int k = 0; k < 3; ++k) {
      auto a = static_cast<std::uint32_t>(same[t[i + k]]);
      auto b = static_cast<std::uint32_t>(same[t[i + (k + 1) % 3]]);
      // The smaller number goes in the high half, so an edge has one key whichever way a triangle
      // runs along it: 3 to 7 and 7 to 3 both give 3 << 32 | 7.
      keys.push_back(std::uint64_t{std::min(a, b)} << 32 | std::max(a, b));
    }
  std::sort(keys.begin(), keys.end());
  // Each run of one key is one edge; those of odd length are the border. Counted first, so
  // that the border is allocated once.
  auto for_each_border_edge = [&](auto&& take) {
    for (std::size_t i = 0; i < keys.size();) {
      std::size_t j = i;
      while (j < keys.size() && keys[j] == keys[i])
        ++j;
      if ((j - i) % 2 == 1) take(keys[i]);
      i = j;
    }
  };
  std::size_t border = 0;
  for_each_border_edge([&](std::uint64_t) { ++border; });
  out.border.reserve(border);
  for_each_border_edge([&](std::uint64_t key) {
    out.border.emplace_back(static_cast<int>(key >> 32), static_cast<int>(key & 0xffffffffu));
  });
  out.flat = true;
  return out;
}

namespace {

btVector3 GrownHalf(const btVector3& aabb_min, const btVector3& aabb_max) {
  return (aabb_max - aabb_min) * 0.5f + btVector3(kSafeDistance, kSafeDistance, kSafeDistance);
}

}  // namespace

void TreeMeshShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabb_min,
                                        const btVector3& aabb_max) const {
  // Sits between the tree and the caller's callback: the tree picks triangles by their bounds, and
  // this passes on those that meet the grown box.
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
                               const std::vector<int>& indices, std::optional<FlatMesh>& how)
    : vertices_(&vertices), indices_(&indices), how_(&how) {
  m_shapeType = kSmallMeshShapeType;
  Bounds();
}

// Clearing keeps the vectors' storage for the next Build. The scale has to be back at 1 before
// Bounds, which multiplies by it.
void SmallMeshShape::Reread() {
  built_ = false;
  unscaled_.clear();
  unscaled_border_.clear();
  flat_ = false;
  normal_.setZero(), origin_.setZero(), u_.setZero(), v_.setZero();
  border_.clear();
  corners_.clear();
  lo_.clear(), hi_.clear();
  scaling_.setValue(1, 1, 1);
  Bounds();
}

// Changes members and the holder's description from const queries without a lock, so two threads
// must not make a shape's first query at once.
void SmallMeshShape::Build() const {
  if (built_) return;
  built_ = true;
  const std::vector<btScalar>& vertices = *vertices_;
  const std::vector<int>& indices = *indices_;
  if (!*how_) *how_ = DescribeMesh(vertices, indices);
  const FlatMesh& how = **how_;
  flat_ = how.flat;
  if (flat_) unscaled_border_.reserve(2 * how.border.size());
  if (flat_)
    for (auto [a, b] : how.border)
      for (int i : {a, b})
        unscaled_border_.emplace_back(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]);
  unscaled_.reserve(indices.size());
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
    for (int k = 0; k < 3; ++k) {
      std::size_t at = 3 * static_cast<std::size_t>(indices[i + k]);
      unscaled_.emplace_back(vertices[at], vertices[at + 1], vertices[at + 2]);
    }
  Place();
}

// The same bounds as Place finds, over the corners of every triangle.
void SmallMeshShape::Bounds() {
  const std::vector<btScalar>& vertices = *vertices_;
  const std::vector<int>& indices = *indices_;
  local_lo_ = local_hi_ = btVector3(0, 0, 0);
  const std::size_t corners = indices.size() / 3 * 3;
  for (std::size_t i = 0; i < corners; ++i) {
    std::size_t at = 3 * static_cast<std::size_t>(indices[i]);
    btVector3 p = btVector3(vertices[at], vertices[at + 1], vertices[at + 2]) * scaling_;
    // Starting from the first corner keeps the origin out of the bounds of a mesh that lies away
    // from it; an empty mesh keeps zero bounds.
    if (i == 0) local_lo_ = local_hi_ = p;
    local_lo_.setMin(p);
    local_hi_.setMax(p);
  }
}

void SmallMeshShape::setLocalScaling(const btVector3& scaling) {
  scaling_ = scaling;
  // Before Build there are no corners to scale; Build later calls Place, which picks up scaling_.
  if (built_)
    Place();
  else
    Bounds();
}

void SmallMeshShape::Place() const {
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
  // The plane, scaled: from the first triangle with an area, turning as the mesh's do.
  border_.clear();
  if (!flat_) return;
  normal_.setZero();
  for (std::size_t i = 0; i < n && normal_.length2() == 0; ++i) {
    const btVector3* t = &corners_[3 * i];
    btVector3 c = (t[1] - t[0]).cross(t[2] - t[0]);
    if (c.length2() > 1e-12f) normal_ = c.normalized(), origin_ = t[0];
  }
  // A scale that squashes the area away leaves no plane. flat_ then stays off for later scales
  // too, until Reread, and queries go triangle by triangle.
  if (normal_.length2() == 0) {
    flat_ = false;
    return;
  }
  btPlaneSpace1(normal_, u_, v_);  // u x v = normal
  border_.reserve(2 * unscaled_border_.size());
  for (const btVector3& p : unscaled_border_) {
    btVector3 q = p * scaling_ - origin_;
    border_.push_back(u_.dot(q));
    border_.push_back(v_.dot(q));
  }
}

// Once no border edge touches the footprint, it lies wholly on or wholly off the surface, so
// testing its middle point decides for all of it.
bool SmallMeshShape::PlaneUnder(const btVector3& aabb_min, const btVector3& aabb_max,
                                btVector3* out) const {
  // The query box on the plane: its corners' spans along u, v and the normal.
  btScalar x0 = BT_LARGE_FLOAT, x1 = -BT_LARGE_FLOAT, y0 = BT_LARGE_FLOAT, y1 = -BT_LARGE_FLOAT,
           d0 = BT_LARGE_FLOAT, d1 = -BT_LARGE_FLOAT;
  for (int k = 0; k < 8; ++k) {
    btVector3 c((k & 1 ? aabb_max : aabb_min).x(), (k & 2 ? aabb_max : aabb_min).y(),
                (k & 4 ? aabb_max : aabb_min).z());
    c -= origin_;
    btScalar x = u_.dot(c), y = v_.dot(c), d = normal_.dot(c);
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    d0 = std::min(d0, d), d1 = std::max(d1, d);
  }
  if (d0 > 0 || d1 < 0) return false;  // the box does not reach the plane
  constexpr btScalar kClear = 0.01f;
  x0 -= kClear, x1 += kClear, y0 -= kClear, y1 += kClear;
  // No border edge may cross the box's footprint (slabs along u and v).
  bool inside = false;  // crossings of a ray from the footprint's middle along +u
  btScalar mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
  for (std::size_t i = 0; i + 3 < border_.size(); i += 4) {
    btScalar ax = border_[i], ay = border_[i + 1], bx = border_[i + 2], by = border_[i + 3];
    btScalar t0 = 0, t1 = 1, d[2] = {bx - ax, by - ay}, a[2] = {ax, ay};
    btScalar lo[2] = {x0, y0}, hi[2] = {x1, y1};
    bool meets = true;
    for (int k = 0; k < 2 && meets; ++k) {
      // An edge almost parallel to this slab would divide by about zero; it counts as inside or
      // outside for its whole length, by its first end.
      if (std::abs(d[k]) < 1e-12f) {
        meets = a[k] >= lo[k] && a[k] <= hi[k];
        continue;
      }
      // The part of the edge inside the slab, as fractions of its length: from -1 to 3 across a
      // slab of 0 to 1, ta is 0.25 and tb 0.5. The edge meets the footprint if the parts for u and
      // v overlap.
      btScalar ta = (lo[k] - a[k]) / d[k], tb = (hi[k] - a[k]) / d[k];
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta), t1 = std::min(t1, tb);
      meets = t0 <= t1;
    }
    if (meets) return false;
    // An end level with the ray counts as below it, so a corner shared by two edges is not counted
    // twice, and an edge parallel to the ray never reaches the division.
    if ((ay > my) != (by > my) && ax + (my - ay) * (bx - ax) / (by - ay) > mx) inside = !inside;
  }
  if (!inside) return false;  // wholly over a hole or off the mesh
  // A triangle of the plane holding the footprint: legs twice its sides from its low corner.
  btScalar w = 2 * (x1 - x0), h = 2 * (y1 - y0);
  // For a footprint of 1 by 3 the legs are 2 and 6, and its far corner (1, 3) falls just on the
  // long side, as 1/2 + 3/6 = 1. Since u x v is the normal, the triangle turns as the mesh does.
  btVector3 corner = origin_ + u_ * x0 + v_ * y0;
  out[0] = corner;
  out[1] = corner + u_ * w;
  out[2] = corner + v_ * h;
  return true;
}

void SmallMeshShape::getAabb(const btTransform& t, btVector3& aabb_min, btVector3& aabb_max) const {
  btTransformAabb(local_lo_, local_hi_, getMargin(), t, aabb_min, aabb_max);
}

void SmallMeshShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabb_min,
                                         const btVector3& aabb_max) const {
  Build();
  btVector3 plane[3];
  if (flat_ && PlaneUnder(aabb_min, aabb_max, plane)) {
    callback->processTriangle(plane, 0, 0);
    return;
  }
  btVector3 center = (aabb_min + aabb_max) * 0.5f;
  btVector3 half = GrownHalf(aabb_min, aabb_max);
  for (std::size_t i = 0; i < lo_.size(); ++i) {
    // The bounds are tested first as the cheaper check. The corners are then copied, since the
    // callback takes a pointer it may write through.
    if (!TestAabbAgainstAabb2(lo_[i], hi_[i], aabb_min, aabb_max)) continue;
    btVector3 t[3] = {corners_[3 * i], corners_[3 * i + 1], corners_[3 * i + 2]};
    if (!TriangleMeetsBox(t, center, half)) continue;
    callback->processTriangle(t, 0, static_cast<int>(i));
  }
}

}  // namespace engine::physics_detail
