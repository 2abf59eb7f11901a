// Turns a polygon with holes into triangles: path 0 is the outer border, every further path
// a hole inside it. A convex border with one convex hole strictly inside it (the holed
// ground, rebuilt in every step its hole moves) is joined directly, in about a third of the
// tessellator's time; any other outline goes to a well-kept library tessellator. This class
// checks the outline first and keeps the tessellator's working state between calls.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/vector.h"

namespace engine {

class PolygonTriangulator {
 public:
  PolygonTriangulator();
  ~PolygonTriangulator();
  PolygonTriangulator(const PolygonTriangulator&) = delete;
  PolygonTriangulator& operator=(const PolygonTriangulator&) = delete;

  struct Result {
    bool ok = false;
    std::string error;           // what is wrong with the outline when not ok
    std::vector<int> triangles;  // indices into the points of every path, path after path
  };

  // The triangles turn counter-clockwise about the -z axis (clockwise as seen from +z).
  // A bad outline (a path of fewer than three points, a point that is not a finite number,
  // a path without area, crossing or touching paths, a hole not inside the border) gives
  // ok = false, no triangles and an error naming the fault.
  Result Triangulate(const std::vector<std::vector<Vec2>>& paths);
  // The same into a buffer the caller keeps (it is cleared first); returns the error, empty
  // when the outline was good.
  std::string TriangulateInto(const std::vector<std::vector<Vec2>>& paths, std::vector<int>& out);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
