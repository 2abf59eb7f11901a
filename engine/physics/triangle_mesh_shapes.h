// Collision shapes for the triangles of a mesh collider. Used only inside the physics world's
// implementation: these are the simulation library's types and stay out of the engine's
// interface.
//
// Both shapes hand a query only the triangles that meet the query box grown by a safe
// distance, not every triangle whose bounds do: long thin triangles, such as those of a ground
// cut around a hole, have bounds that cover most of the mesh, and each one handed on costs a
// closest-point search. A triangle left out is farther from the box than any contact could be,
// so what the queries find is the same.
//
//   SmallMeshShape   up to kSmallMeshTriangles triangles in a plain list: no tree to build,
//                    which matters for a mesh that is replaced in every physics step; the list
//                    is made on the first query that reaches it, so a mesh replaced before
//                    anything touches it costs only its bounds. A flat
//                    one hands a query that lies wholly over its surface, away from every
//                    border edge, a single triangle of that plane under the query instead of
//                    the pieces of it: the same surface, one closest-point search.
//   TreeMeshShape    larger meshes, in the library's bounding-volume tree
#pragma once

#include <btBulletCollisionCommon.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace engine::physics_detail {

// Farther than any contact distance a body of the world reaches.
inline constexpr btScalar kSafeDistance = 0.5f;

// Meshes with at most this many triangles get a SmallMeshShape.
inline constexpr std::size_t kSmallMeshTriangles = 256;

// A concave shape type that the library gives no special handling (its custom concave type is
// taken for distance fields), so every query that needs triangles reaches them through
// processAllTriangles.
inline constexpr int kSmallMeshShapeType = FAST_CONCAVE_MESH_PROXYTYPE;

// True when the triangle meets the box around `center` with half sizes `half` (separating
// axes: the box's three, the triangle's normal, and the nine crosses of their edges).
bool TriangleMeetsBox(const btVector3* t, const btVector3& center, const btVector3& half);

// How a mesh lies: whether all of it is in one plane, that plane, and the edges of its border
// (used by an odd number of triangles) as pairs of vertex numbers; vertices at one place count
// as one, the lowest number standing for them.
struct FlatMesh {
  bool flat = false;
  btVector3 normal{0, 0, 0};  // of the first triangle with an area, as its corners turn
  btVector3 origin{0, 0, 0};
  std::vector<std::pair<int, int>> border;
  bool distinct = false;  // a flat mesh whose vertices each have a place of their own
};
inline constexpr btScalar kFlatTolerance = 1e-4f;
FlatMesh DescribeMesh(const std::vector<btScalar>& vertices, const std::vector<int>& indices);
// DescribeMesh of a mesh with the triangles of one described before (`before`, of
// `before_indices` over `before_vertices` vertices) whose vertices, as there, each have a place
// of their own: its border is that one's, and only its plane is worked out. Empty when that
// does not hold; DescribeMesh then tells.
std::optional<FlatMesh> DescribeLike(const FlatMesh& before, const std::vector<int>& before_indices,
                                     std::size_t before_vertices,
                                     const std::vector<btScalar>& vertices,
                                     const std::vector<int>& indices);

class TreeMeshShape : public btBvhTriangleMeshShape {
 public:
  using btBvhTriangleMeshShape::btBvhTriangleMeshShape;
  void processAllTriangles(btTriangleCallback* callback, const btVector3& aabb_min,
                           const btVector3& aabb_max) const override;
};

// `vertices` holds x, y, z per vertex, `indices` three vertex numbers per triangle, `how` is
// DescribeMesh of them or empty, in which case the first query works it out into `how`. The
// three are read, not copied, until that query: they must outlive the shape and stay as they
// are (the shape's holder keeps them).
class SmallMeshShape : public btConcaveShape {
 public:
  SmallMeshShape(const std::vector<btScalar>& vertices, const std::vector<int>& indices,
                 std::optional<FlatMesh>& how);
  // The shape made again from the three it reads, which now hold another mesh (`how` empty or
  // describing it), unscaled: what a new shape of them would be, in the storage this one has.
  void Reread();

  void processAllTriangles(btTriangleCallback* callback, const btVector3& aabb_min,
                           const btVector3& aabb_max) const override;
  void getAabb(const btTransform& t, btVector3& aabb_min, btVector3& aabb_max) const override;
  void setLocalScaling(const btVector3& scaling) override;
  const btVector3& getLocalScaling() const override { return scaling_; }
  // A mesh does not move on its own, as with the tree shape.
  void calculateLocalInertia(btScalar, btVector3& inertia) const override { inertia.setZero(); }
  const char* getName() const override { return "SMALLMESH"; }

 private:
  // The triangle list and the border, from the mesh, the first time a query needs them.
  void Build() const;
  void Bounds();       // the scaled bounds, from the mesh as it came
  void Place() const;  // the scaled corners, bounds and plane, from the unscaled corners
  // For a flat mesh: true, with the triangle in `out`, when the query box lies over the surface
  // and clear of the border.
  bool PlaneUnder(const btVector3& aabb_min, const btVector3& aabb_max, btVector3* out) const;

  const std::vector<btScalar>* vertices_;
  const std::vector<int>* indices_;
  std::optional<FlatMesh>* how_;
  // Made by Build: what the queries read.
  mutable bool built_ = false;
  mutable std::vector<btVector3> unscaled_;         // three corners per triangle
  mutable std::vector<btVector3> unscaled_border_;  // two end points per border edge, if flat
  mutable bool flat_ = false;
  mutable btVector3 normal_{0, 0, 0}, origin_{0, 0, 0}, u_{0, 0, 0}, v_{0, 0, 0};  // plane
  mutable std::vector<btScalar> border_;    // x0, y0, x1, y1 per border edge in the plane's u, v
  mutable std::vector<btVector3> corners_;  // the same, scaled
  mutable std::vector<btVector3> lo_, hi_;  // bounds per triangle
  btVector3 scaling_{1, 1, 1};
  mutable btVector3 local_lo_{0, 0, 0}, local_hi_{0, 0, 0};
};

}  // namespace engine::physics_detail
