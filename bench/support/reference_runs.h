// Plain runs of the simulation and tessellation libraries, without our layer, that the physics
// benchmarks measure our layer against. Only the benchmarks build them.
//
// The reference world is set up as a careful user of the bare library would set it up, with
// what our world does through the library: static grounds are static bodies and rest (so the
// bodies asleep on them are not tested against them), bounds are not recomputed for objects
// at rest, and the solver, gravity, sleep thresholds and time before sleep, and damping are
// those our world gives the same bodies. A flat ground with a hole is solid boxes for its flat
// part and a triangle mesh only for the rim around the hole, as our world's flat mesh shape
// spares the triangles under a body lying clear of the border.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace bench::reference {

using engine::Quat;
using engine::Vec2;
using engine::Vec3;

// One body for a reference world: a box of `size` at `position`.
struct BoxBody {
  Vec3 position;
  Vec3 size{1, 1, 1};
  bool on_holed_ground = false;  // meets the holed ground only; otherwise the plain one only
};

// A world of dynamic boxes over a plain ground box, and optionally a still holed ground; one
// step of exactly `delta` per call.
class RawWorld {
 public:
  // `ground_size` is the plain ground box, whose top face lies at y = 0.
  RawWorld(const std::vector<BoxBody>& bodies, Vec3 ground_size);
  ~RawWorld();
  RawWorld(const RawWorld&) = delete;
  RawWorld& operator=(const RawWorld&) = delete;

  // Adds a holed ground: the plane z = 0 turned by `rotation` about the origin, solid where
  // the polygon `border` (an axis-aligned rectangle) is and `hole` (a convex polygon strictly
  // inside it) is not, its surface facing -z before the turn. Bodies marked on_holed_ground
  // meet it and not the plain ground. Throws std::invalid_argument when the border is not an
  // axis-aligned rectangle or the hole does not lie inside it with room for the rim.
  void AddHoledGround(const std::vector<Vec2>& border, const std::vector<Vec2>& hole,
                      Quat rotation);
  // Moves the hole of the holed ground to `offset` (in the polygon's plane) from where it was
  // added, as a careful user moves it: the rim's mesh, the same around the hole wherever it
  // is, is moved; the four boxes of the flat part are sized anew around it; and the bodies
  // whose boxes meet the rim before or after the move are woken, so that none stays asleep
  // over ground that went. Throws std::invalid_argument when the rim would leave the border.
  void MoveHole(Vec2 offset);
  // Keeps every body awake.
  void KeepAwake();
  void Step(float delta);
  std::size_t awake_count() const;
  // Bodies below `y`: fallen through the holed ground.
  std::size_t count_below(float y) const;
  Vec3 position(std::size_t body) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The library tessellator called bare: contours in, triangle indices out, no checks.
class BareTessellator {
 public:
  BareTessellator();
  ~BareTessellator();
  BareTessellator(const BareTessellator&) = delete;
  BareTessellator& operator=(const BareTessellator&) = delete;
  // Returns the number of triangle indices.
  std::size_t Triangulate(const std::vector<std::vector<Vec2>>& paths);
  // The indices of the last call, into the points of every path, path after path.
  const std::vector<int>& triangles() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bench::reference
