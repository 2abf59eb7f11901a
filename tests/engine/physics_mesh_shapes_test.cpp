// The collision shape of small meshes, queried directly: what triangles a query box is handed
// decides what a body can stand on.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "engine/physics/triangle_mesh_shapes.h"

namespace engine::physics_detail {
namespace {

// An 8 x 8 grid of unit cells in the x-z plane at y = 0 with the middle 2 x 2 cells left out.
struct HoledGrid {
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  HoledGrid() {
    for (int j = 0; j <= 8; ++j)
      for (int i = 0; i <= 8; ++i)
        vertices.insert(vertices.end(), {-4.0f + i, 0, -4.0f + j});
    for (int j = 0; j < 8; ++j)
      for (int i = 0; i < 8; ++i) {
        if ((i == 3 || i == 4) && (j == 3 || j == 4)) continue;
        int a = j * 9 + i, b = a + 1, c = a + 9, d = c + 1;
        indices.insert(indices.end(), {a, c, b, b, c, d});
      }
  }
};

struct Recorder : btTriangleCallback {
  std::vector<std::vector<btVector3>> triangles;
  void processTriangle(btVector3* t, int, int) override { triangles.push_back({t[0], t[1], t[2]}); }
};

// Whether the triangle, seen from above, covers the point (x, z).
bool Covers(const std::vector<btVector3>& t, btScalar x, btScalar z) {
  auto side = [&](const btVector3& a, const btVector3& b) {
    return (b.x() - a.x()) * (z - a.z()) - (b.z() - a.z()) * (x - a.x());
  };
  btScalar s0 = side(t[0], t[1]), s1 = side(t[1], t[2]), s2 = side(t[2], t[0]);
  return (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
}

std::vector<std::vector<btVector3>> Query(const SmallMeshShape& shape, btVector3 lo, btVector3 hi) {
  Recorder r;
  shape.processAllTriangles(&r, lo, hi);
  return r.triangles;
}

TEST(SmallMeshShapeTest, QueriesGetTheSurfaceThatIsThereAndNoMore) {
  HoledGrid grid;
  FlatMesh how = DescribeMesh(grid.vertices, grid.indices);
  ASSERT_TRUE(how.flat);
  EXPECT_EQ(how.border.size(), 32u + 8u);  // the outer square and the hole's square
  std::optional<FlatMesh> described = how;
  SmallMeshShape shape(grid.vertices, grid.indices, described);
  btVector3 up = how.normal;

  // Wholly over flat ground: one triangle of the plane under the whole footprint, facing as
  // the mesh does.
  auto on = Query(shape, {2.1f, -0.3f, 2.1f}, {3.2f, 0.7f, 3.3f});
  ASSERT_EQ(on.size(), 1u);
  for (const btVector3& p : on[0])
    EXPECT_NEAR(p.y(), 0, 1e-5f);
  EXPECT_GT((on[0][1] - on[0][0]).cross(on[0][2] - on[0][0]).dot(up), 0);
  for (btScalar x : {2.1f, 3.2f})
    for (btScalar z : {2.1f, 3.3f})
      EXPECT_TRUE(Covers(on[0], x, z)) << x << ", " << z;

  // Across the hole's edge: the mesh's own triangles, none of them over the hole.
  auto rim = Query(shape, {0.6f, -0.3f, -0.5f}, {1.6f, 0.7f, 0.5f});
  ASSERT_FALSE(rim.empty());
  for (const auto& t : rim)
    EXPECT_FALSE(Covers(t, 0.8f, 0)) << "a triangle over the hole";

  // Over the hole, farther than the safe distance from its edges: nothing to stand on.
  EXPECT_TRUE(Query(shape, {-0.4f, -0.3f, -0.4f}, {0.4f, 0.7f, 0.4f}).empty());
  // Off the mesh: nothing either.
  EXPECT_TRUE(Query(shape, {5, -0.3f, 5}, {6, 0.7f, 6}).empty());
}

TEST(SmallMeshShapeTest, AShapeMadeWithoutItsDescriptionWorksItOutOnItsFirstQuery) {
  HoledGrid grid;
  std::optional<FlatMesh> given = DescribeMesh(grid.vertices, grid.indices), later;
  SmallMeshShape told(grid.vertices, grid.indices, given), lazy(grid.vertices, grid.indices, later);
  btTransform pose(btQuaternion::getIdentity(), btVector3(1, 2, 3));
  btVector3 lo_a, hi_a, lo_b, hi_b;
  told.getAabb(pose, lo_a, hi_a);
  lazy.getAabb(pose, lo_b, hi_b);
  EXPECT_EQ(lo_a, lo_b);
  EXPECT_EQ(hi_a, hi_b);
  EXPECT_FALSE(later.has_value()) << "bounds alone need no description";
  // Flat ground, the hole's edge, over the hole, off the mesh.
  for (auto [lo, hi] : {std::pair{btVector3(2.1f, -0.3f, 2.1f), btVector3(3.2f, 0.7f, 3.3f)},
                        {btVector3(0.6f, -0.3f, -0.5f), btVector3(1.6f, 0.7f, 0.5f)},
                        {btVector3(-0.4f, -0.3f, -0.4f), btVector3(0.4f, 0.7f, 0.4f)},
                        {btVector3(5, -0.3f, 5), btVector3(6, 0.7f, 6)}})
    EXPECT_EQ(Query(lazy, lo, hi), Query(told, lo, hi)) << lo.x() << ", " << lo.z();
  ASSERT_TRUE(later.has_value());
  EXPECT_EQ(later->border, given->border);
  // Scaled before its first query, as after it.
  SmallMeshShape scaled(grid.vertices, grid.indices, later);
  scaled.setLocalScaling({2, 1, 2});
  told.setLocalScaling({2, 1, 2});
  EXPECT_EQ(Query(scaled, {4.2f, -0.3f, 4.2f}, {6.4f, 0.7f, 6.6f}),
            Query(told, {4.2f, -0.3f, 4.2f}, {6.4f, 0.7f, 6.6f}));
  scaled.getAabb(pose, lo_a, hi_a);
  told.getAabb(pose, lo_b, hi_b);
  EXPECT_EQ(lo_a, lo_b);
  EXPECT_EQ(hi_a, hi_b);
}

TEST(SmallMeshShapeTest, AShapeReadAgainIsTheShapeANewOneWouldBe) {
  // Other meshes in the buffers a used shape reads: the grid moved along x, a grid with no
  // hole, one not in a plane.
  HoledGrid moved, whole, lifted;
  for (std::size_t i = 0; i < moved.vertices.size(); i += 3)
    moved.vertices[i] += 0.25f;
  whole.indices.clear();
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) {
      int a = j * 9 + i, b = a + 1, c = a + 9, d = c + 1;
      whole.indices.insert(whole.indices.end(), {a, c, b, b, c, d});
    }
  lifted.vertices[1] = 0.5f;
  const std::pair<btVector3, btVector3> boxes[] = {
      {btVector3(2.1f, -0.3f, 2.1f), btVector3(3.2f, 0.7f, 3.3f)},
      {btVector3(0.6f, -0.3f, -0.5f), btVector3(1.6f, 0.7f, 0.5f)},
      {btVector3(-0.4f, -0.3f, -0.4f), btVector3(0.4f, 0.7f, 0.4f)},
      {btVector3(-4.3f, -0.3f, -1), btVector3(-3.5f, 0.7f, 1)}};
  for (const HoledGrid* next : {&moved, &whole, &lifted}) {
    HoledGrid held;
    std::optional<FlatMesh> how;
    SmallMeshShape used(held.vertices, held.indices, how);
    used.setLocalScaling({2, 1, 2});
    Query(used, {-1, -1, -1}, {1, 1, 1});  // built, scaled and described
    held = *next;
    how.reset();
    used.Reread();
    std::optional<FlatMesh> fresh_how;
    SmallMeshShape fresh(next->vertices, next->indices, fresh_how);
    EXPECT_EQ(used.getLocalScaling(), btVector3(1, 1, 1));
    btTransform pose(btQuaternion::getIdentity(), btVector3(1, 2, 3));
    btVector3 lo_a, hi_a, lo_b, hi_b;
    used.getAabb(pose, lo_a, hi_a);
    fresh.getAabb(pose, lo_b, hi_b);
    EXPECT_EQ(lo_a, lo_b);
    EXPECT_EQ(hi_a, hi_b);
    for (auto [lo, hi] : boxes)
      EXPECT_EQ(Query(used, lo, hi), Query(fresh, lo, hi)) << lo.x() << ", " << lo.z();
    ASSERT_TRUE(how && fresh_how);
    EXPECT_EQ(how->flat, fresh_how->flat);
    EXPECT_EQ(how->border, fresh_how->border);
  }
}

TEST(SmallMeshShapeTest, AMeshNotInOnePlaneIsNotFlat) {
  HoledGrid grid;
  grid.vertices[1] = 0.5f;  // lift one corner
  EXPECT_FALSE(DescribeMesh(grid.vertices, grid.indices).flat);
}

}  // namespace
}  // namespace engine::physics_detail
