// A 2D polygon outline in its node's plane (local x and y; local z is 0), made of paths of
// points. It takes no part in the 3D simulation: code reads and writes its paths, converts them
// to world points, and builds a flat mesh from it (path 0 the outer border, further paths holes
// cut out of it).
#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/vector.h"
#include "engine/scene/component.h"

namespace engine {

class PolygonCollider2D : public Component {
 public:
  using Path = std::vector<Vec2>;

  std::size_t path_count() const { return paths_.size(); }
  // Adds empty paths or drops the last ones.
  void SetPathCount(std::size_t count) { paths_.resize(count); }
  // Throws std::out_of_range for a path that is not there.
  const Path& GetPath(std::size_t index) const { return paths_.at(index); }
  // Writes path `index`, adding empty paths up to it when needed.
  void SetPath(std::size_t index, Path points);
  // Exchanges path `index` (added, with empty paths up to it, when needed) with `points`: a
  // caller that rewrites a path in every step keeps both buffers and allocates nothing.
  void SwapPath(std::size_t index, Path& points);
  const std::vector<Path>& paths() const { return paths_; }

  // A local point of this collider's plane as a world point (x, y and z).
  Vec3 PointToWorld(Vec2 local) const;
  // Path `index` converted point by point to world space, keeping world x and y.
  Path WorldPath(std::size_t index) const;
  // The same into `out` (cleared first), which keeps its storage.
  void WorldPathInto(std::size_t index, Path& out) const;

  static void Describe(ClassBuilder<PolygonCollider2D>& c) {
    c.Field("paths_", &PolygonCollider2D::paths_);
  }

 private:
  std::vector<Path> paths_;
};

}  // namespace engine
