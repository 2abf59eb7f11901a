// A static mesh collider's new mesh, swapped into its object in place. Only the bodies over
// the part of a flat mesh that changed are woken and have their contacts flushed: a ground
// whose hole moves keeps the rest of its bodies asleep.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/physics/collider.h"
#include "engine/physics/internal/shape_building.h"
#include "engine/physics/internal/world_impl.h"
#include "engine/physics/triangle_mesh_shapes.h"

namespace engine {

using physics_detail::DescribeMesh;
using physics_detail::Edge;
using physics_detail::FlatOutline;
using physics_detail::kFlatTolerance;
using physics_detail::kSmallMeshShapeType;
using physics_detail::ShapeHolder;

namespace {

// How far around a changed area of a flat mesh bodies still count as touching it.
constexpr btScalar kChangedAreaMargin = 0.05f;

// The outline of a mesh shape, worked out the first time it is asked for.
const FlatOutline& OutlineOf(ShapeHolder& h) {
  if (h.outline) return *h.outline;
  FlatOutline& out = h.outline.emplace();
  if (!h.how) h.how = DescribeMesh(h.vertices, h.indices);
  if (!h.how->flat) return out;
  const std::vector<btScalar>& v = h.vertices;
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

// Where two flat meshes in one plane differ, in their local space: the box around the
// border edges that only one of them has (any part of the surface that comes or goes is
// enclosed by such edges). False when that cannot be told (a mesh that is not flat, two
// planes): the whole mesh counts as changed then. True with an inverted box when the
// surfaces are the same.
bool ChangedArea(ShapeHolder& before, ShapeHolder& after, btVector3& lo, btVector3& hi) {
  const FlatOutline& a = OutlineOf(before);
  const FlatOutline& b = OutlineOf(after);
  if (!a.flat || !b.flat) return false;
  if (std::abs(a.normal.dot(b.normal)) < 1 - 1e-6f ||
      std::abs(b.normal.dot(a.origin - b.origin)) > kFlatTolerance)
    return false;
  lo.setValue(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
  hi = -lo;
  auto take = [&](const Edge& e) {
    for (int k = 0; k < 2; ++k) {
      btVector3 p(e[3 * k], e[3 * k + 1], e[3 * k + 2]);
      lo.setMin(p);
      hi.setMax(p);
    }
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
  return true;
}

}  // namespace

bool PhysicsWorld::Impl::SwapMesh(NodeRec& rec, Collider& c) {
  if (c.kind() != Collider::Kind::kMesh || rec.body) return false;
  physics_detail::Piece* piece = nullptr;
  for (auto& p : rec.pieces)
    if (p.info->colliders.front() == &c) piece = &p;
  if (!piece) return false;
  btCollisionObject& o = *piece->object;
  btCollisionShape* old_shape = o.getCollisionShape();
  int type = old_shape->getShapeType();
  if (type != TRIANGLE_MESH_SHAPE_PROXYTYPE && type != kSmallMeshShapeType) return false;
  std::size_t old_index = rec.shapes.size();
  for (std::size_t i = 0; i < rec.shapes.size(); ++i)
    if (rec.shapes[i]->shape.get() == old_shape) old_index = i;
  if (old_index == rec.shapes.size()) return false;
  btCollisionShape* shape = MakeShape(rec, c, true, runtime.log());  // appended to rec.shapes
  if (!shape) return false;  // an empty mesh: the object goes, through a full build

  btVector3 lo, hi;
  if (ChangedArea(*rec.shapes[old_index], *rec.shapes.back(), lo, hi)) {
    btVector3 world_lo, world_hi;
    btTransformAabb(lo, hi, kChangedAreaMargin, o.getWorldTransform(), world_lo, world_hi);
    sleep_keeper.FlushContacts(pairs(), o, &world_lo, &world_hi);
  } else {
    sleep_keeper.FlushContacts(pairs(), o, nullptr, nullptr);
  }
  o.setCollisionShape(shape);
  world.updateSingleAabb(&o);
  rec.shapes.erase(rec.shapes.begin() + static_cast<std::ptrdiff_t>(old_index));
  return true;
}

}  // namespace engine
