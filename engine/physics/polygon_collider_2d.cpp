/*
 * Grows the list of paths on demand and converts path points to world space through the node,
 * dropping z only after the conversion.
 */
#include "engine/physics/polygon_collider_2d.h"

#include "engine/scene/class_table.h"
#include "engine/scene/node.h"

namespace engine {

void PolygonCollider2D::SetPath(std::size_t index, Path points) {
  // Writing index 3 when one path exists makes four, with 1 and 2 empty.
  if (index >= paths_.size()) paths_.resize(index + 1);
  paths_[index] = std::move(points);
}

void PolygonCollider2D::SwapPath(std::size_t index, Path& points) {
  if (index >= paths_.size()) paths_.resize(index + 1);
  paths_[index].swap(points);
}

Vec3 PolygonCollider2D::PointToWorld(Vec2 local) const {
  return node().LocalToWorld({local.x, local.y, 0});
}

PolygonCollider2D::Path PolygonCollider2D::WorldPath(std::size_t index) const {
  Path out;
  WorldPathInto(index, out);
  return out;
}

void PolygonCollider2D::WorldPathInto(std::size_t index, Path& out) const {
  // Looked up before `out` is cleared, so a missing index throws with `out` untouched.
  const Path& local = GetPath(index);
  out.clear();
  out.reserve(local.size());
  for (Vec2 p : local) {
    Vec3 w = PointToWorld(p);
    out.push_back({w.x, w.y});
  }
}

}  // namespace engine

IRONSINK_COMPONENT(engine::PolygonCollider2D);
