// Where a flat mesh swapped for another in its plane changed, in world space: the border edges
// that only one of the two meshes has. Any part of the surface that came or went is enclosed
// by such edges, so a body's box that meets none of them lies either wholly on unchanged
// surface (or off it) or wholly over a changed part, and a ray from its middle crossing an odd
// number of those edges tells the second case.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <vector>

#include "engine/physics/internal/records.h"

namespace engine::physics_detail {

class ChangedRegion {
 public:
  // How far around a changed edge bodies still count as touching it.
  static constexpr btScalar kMargin = 0.05f;

  // False when the change cannot be told this way (a mesh that is not flat, two planes): the
  // whole mesh counts as changed then. `pose` places both meshes' local space in the world.
  bool Find(ShapeHolder& before, ShapeHolder& after, const btTransform& pose);
  // A look before Find, from the vertices alone: when `after` has the triangles of `before`
  // and the vertices of both each have a place of their own, the border edges are the same
  // vertex pairs in both, and only those with an end that moved can differ. True with the
  // world box around them grown by twice the margin in `lo`, `hi` (empty when none moved):
  // a body whose box misses it touches no changed part. False when the meshes are not of that
  // kind; Find then looks. Works out the meshes' descriptions it needs.
  bool Bound(ShapeHolder& before, ShapeHolder& after, const btTransform& pose, btVector3& lo,
             btVector3& hi);
  // True when a body with the world box `lo`, `hi` touches or lies over a changed part.
  bool Touches(const btVector3& lo, const btVector3& hi) const;

 private:
  btTransform to_local_;            // world to the meshes' local space
  btVector3 origin_, u_, v_;        // the plane, local
  std::vector<btVector3> lo_, hi_;  // per changed edge, local, grown by the margin
  std::vector<btScalar> flat_;      // per changed edge x0, y0, x1, y1 along u, v
  btVector3 all_lo_, all_hi_;       // around every changed edge, world, grown by the margin
  std::vector<char> moved_, near_;  // scratch for Bound, per vertex
};

}  // namespace engine::physics_detail
