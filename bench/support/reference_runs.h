// Plain runs of the simulation and tessellation libraries, without our layer, that the
// physics benchmarks measure our layer against. Nothing in the game uses them.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/mesh/mesh.h"

namespace engine::reference {

// One body for a reference world: a box of `size` at `position`.
struct BoxBody {
  Vec3 position;
  Vec3 size{1, 1, 1};
  bool on_holed_ground = false;  // meets the holed ground only; otherwise the plain one only
};

// A world of dynamic boxes over a plain ground box, and optionally a static holed mesh
// ground; library defaults throughout, one step of exactly `delta` per call.
class RawWorld {
 public:
  // `ground_size` is the plain ground box, whose top face lies at y = 0.
  RawWorld(const std::vector<BoxBody>& bodies, Vec3 ground_size);
  ~RawWorld();
  RawWorld(const RawWorld&) = delete;
  RawWorld& operator=(const RawWorld&) = delete;

  // Adds a static mesh ground at the origin turned by `rotation`; bodies marked
  // on_holed_ground meet it and not the plain ground.
  void AddHoledGround(const Mesh& mesh, Quat rotation);
  // Keeps every body awake.
  void KeepAwake();
  void Step(float delta);
  std::size_t awake_count() const;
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

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::reference
