#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "engine/mesh/mesh.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/polygon_collider_2d.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

using ::testing::HasSubstr;
using PhysicsMeshTest = PhysicsFixture;

std::vector<Vec2> Rectangle(float half_w, float half_h) {
  return {{-half_w, -half_h}, {half_w, -half_h}, {half_w, half_h}, {-half_w, half_h}};
}

std::vector<Vec2> Circle(Vec2 c, float r, int n) {
  std::vector<Vec2> out;
  for (int i = 0; i < n; ++i) {
    float a = 2 * std::numbers::pi_v<float> * i / n;
    out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return out;
}

double PolygonArea(const std::vector<Vec2>& p) {
  double a = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    Vec2 u = p[i], v = p[(i + 1) % p.size()];
    a += double(u.x) * v.y - double(v.x) * u.y;
  }
  return std::abs(a) / 2;
}

// Sum of triangle areas, and whether every triangle turns the same way (clockwise from +z).
double MeshArea(const Mesh& m, bool* all_clockwise) {
  double area = 0;
  *all_clockwise = true;
  const auto& t = m.triangles();
  for (std::size_t i = 0; i < t.size(); i += 3) {
    Vec3 a = m.vertices[t[i]], b = m.vertices[t[i + 1]], c = m.vertices[t[i + 2]];
    double z = (b - a).Cross(c - a).z;
    if (z >= 0) *all_clockwise = false;
    area += std::abs(z) / 2;
  }
  return area;
}

PolygonCollider2D* Polygon(Scene& scene, std::vector<std::vector<Vec2>> paths) {
  auto* poly = scene.CreateNode("Ground2D")->AddComponent<PolygonCollider2D>();
  for (std::size_t i = 0; i < paths.size(); ++i)
    poly->SetPath(i, paths[i]);
  return poly;
}

TEST_F(PhysicsMeshTest, BorderWithHoleGivesTheHoledArea) {
  for (int sides : {24, 48, 64}) {
    SCOPED_TRACE(sides);
    auto hole = Circle({2, -1}, 1.5f, sides);
    PolygonCollider2D* poly = Polygon(scene(), {Rectangle(5, 4), hole});
    std::shared_ptr<Mesh> mesh = world().CreateMesh(*poly);
    ASSERT_FALSE(mesh->empty());
    bool clockwise = false;
    EXPECT_NEAR(MeshArea(*mesh, &clockwise), 80 - PolygonArea(hole), 1e-3);
    EXPECT_TRUE(clockwise);
    EXPECT_EQ(mesh->vertices.size(), 4u + sides);
    ASSERT_EQ(mesh->normals.size(), mesh->vertices.size());
    ASSERT_EQ(mesh->uv0.size(), mesh->vertices.size());
    EXPECT_EQ(mesh->normals[0], (Vec3{0, 0, -1}));
    EXPECT_EQ(mesh->uv0[5], (Vec2{mesh->vertices[5].x, mesh->vertices[5].y}));
    // No triangle covers the hole's centre.
    const auto& t = mesh->triangles();
    for (std::size_t i = 0; i < t.size(); i += 3) {
      Vec3 a = mesh->vertices[t[i]], b = mesh->vertices[t[i + 1]], c = mesh->vertices[t[i + 2]];
      Vec3 p{2, -1, 0};
      float d1 = (b - a).Cross(p - a).z, d2 = (c - b).Cross(p - b).z, d3 = (a - c).Cross(p - c).z;
      EXPECT_FALSE((d1 < 0 && d2 < 0 && d3 < 0) || (d1 > 0 && d2 > 0 && d3 > 0));
    }
    scene().Destroy(&poly->node());
    Steps(1);
  }
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(PhysicsMeshTest, NodePositionAndRotationArePutIntoTheVertices) {
  PolygonCollider2D* poly = Polygon(scene(), {Rectangle(1, 1)});
  poly->node().SetPosition({10, 20, 30});
  poly->node().SetEuler({0, 0, 90});
  auto mesh = world().CreateMesh(*poly);
  ASSERT_EQ(mesh->vertices.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    Vec3 expected = poly->PointToWorld(poly->GetPath(0)[i]);
    EXPECT_NEAR(mesh->vertices[i].x, expected.x, 1e-4f);
    EXPECT_NEAR(mesh->vertices[i].y, expected.y, 1e-4f);
    EXPECT_EQ(mesh->vertices[i].z, 0);
  }
  // Turned a quarter about z, the corner (1, -1) no longer lies at (11, 19).
  EXPECT_GT(std::abs(mesh->vertices[1].x - 11) + std::abs(mesh->vertices[1].y - 19), 1.0f);
}

TEST_F(PhysicsMeshTest, BadOutlinesGiveAnEmptyMeshAndOneWarning) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<std::vector<Vec2>> paths;
    const char* says;
  };
  const Case cases[] = {
      {"no paths", {}, "no paths"},
      {"two points", {{{0, 0}, {1, 0}}}, "at least 3"},
      {"hole of two points", {Rectangle(5, 5), {{0, 0}, {1, 1}}}, "hole path 1 has 2 points"},
      {"crossing border", {{{0, 0}, {4, 2}, {4, 0}, {0, 1}}}, "cross"},
      {"no area", {{{0, 0}, {1, 1}, {2, 2}}}, "no area"},
      {"all in one point", {{{1, 1}, {1, 1}, {1, 1}}}, "no area"},
      {"hole outside", {Rectangle(2, 2), Circle({10, 0}, 1, 12)}, "not inside the border"},
      {"hole across the border", {Rectangle(2, 2), Circle({2, 0}, 1, 12)}, "not inside"},
      {"NaN point", {{{0, 0}, {kNaN, 1}, {1, 0}}}, "finite"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PolygonCollider2D* poly = Polygon(scene(), k.paths);
    warnings_.clear();
    std::shared_ptr<Mesh> mesh = world().CreateMesh(*poly);
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(mesh->empty());
    EXPECT_EQ(mesh->triangle_count(), 0u);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_THAT(warnings_[0], HasSubstr(k.says));
    EXPECT_THAT(warnings_[0], HasSubstr("Ground2D"));
    // An empty mesh installed on a collider touches nothing and breaks nothing.
    auto* collider = scene().CreateNode("Holed")->AddComponent<MeshCollider>();
    collider->SetSharedMesh(mesh);
    Steps(1);
    scene().Destroy(&poly->node());
    scene().Destroy(&collider->node());
    Steps(1);
  }
  // The tessellator still works after all that.
  auto good = world().CreateMesh(*Polygon(scene(), {Rectangle(1, 1)}));
  EXPECT_EQ(good->triangle_count(), 2u);
}

TEST_F(PhysicsMeshTest, MeshesAreFreedWithTheirLastOwner) {
  std::size_t before = Mesh::live_count();
  PolygonCollider2D* poly = Polygon(scene(), {Rectangle(5, 5), Circle({0, 0}, 1, 24)});
  auto* collider = scene().CreateNode("Holed")->AddComponent<MeshCollider>();
  std::shared_ptr<Mesh> current;
  for (int i = 0; i < 20; ++i) {
    current.reset();  // the old mesh is let go before the next one is made
    current = world().CreateMesh(*poly);
    collider->SetSharedMesh(current);
    EXPECT_LE(Mesh::live_count(), before + 1);
  }
  EXPECT_EQ(world().counts().shapes, 1u);
  current.reset();
  collider->SetSharedMesh(nullptr);
  EXPECT_EQ(Mesh::live_count(), before);
  EXPECT_EQ(world().counts().shapes, 0u);

  Mesh m;
  m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  EXPECT_THROW(m.SetTriangles({0, 1}), std::invalid_argument);
  EXPECT_THROW(m.SetTriangles({0, 1, 3}), std::invalid_argument);
  m.SetTriangles({0, 1, 2}, 1);
  EXPECT_EQ(m.sub_mesh_count(), 2u);
  EXPECT_EQ(m.triangle_count(), 1u);
}

// What CreateMesh makes, field by field.
void ExpectSameMesh(const Mesh& a, const Mesh& b) {
  EXPECT_EQ(a.name, b.name);
  ASSERT_EQ(a.vertices.size(), b.vertices.size());
  for (std::size_t i = 0; i < a.vertices.size(); ++i)
    EXPECT_EQ(a.vertices[i], b.vertices[i]) << i;
  ASSERT_EQ(a.uv0.size(), b.uv0.size());
  for (std::size_t i = 0; i < a.uv0.size(); ++i)
    EXPECT_TRUE(a.uv0[i].x == b.uv0[i].x && a.uv0[i].y == b.uv0[i].y) << i;
  EXPECT_EQ(a.normals.size(), b.normals.size());
  EXPECT_EQ(a.colors.size(), b.colors.size());
  EXPECT_EQ(a.base_texture, b.base_texture);
  ASSERT_EQ(a.sub_mesh_count(), b.sub_mesh_count());
  for (std::size_t s = 0; s < a.sub_mesh_count(); ++s)
    EXPECT_EQ(a.triangles(s), b.triangles(s));
}

TEST_F(PhysicsMeshTest, AMeshBuiltIntoOneGivenIsTheOneMadeNewInItsOwnStorage) {
  PolygonCollider2D* poly = Polygon(scene(), {Rectangle(5, 5), Circle({0, 0}, 1, 24)});
  poly->node().SetPosition({1, 2, 0});
  // A mesh that held something else: more vertices, colours, a second sub-mesh.
  Mesh reused;
  reused.name = "Old";
  reused.vertices.assign(60, Vec3{7, 7, 7});
  reused.colors.assign(60, Color{});
  reused.SetTriangles({0, 1, 2}, 1);
  ASSERT_TRUE(world().CreateMeshInto(*poly, reused));
  ExpectSameMesh(reused, *world().CreateMesh(*poly));
  const Vec3* storage = reused.vertices.data();
  const int* triangles = reused.triangles().data();

  // The hole moved: the same mesh as one made anew, in the storage it had.
  poly->SetPath(1, Circle({2, -1}, 1.5f, 24));
  ASSERT_TRUE(world().CreateMeshInto(*poly, reused));
  ExpectSameMesh(reused, *world().CreateMesh(*poly));
  EXPECT_EQ(reused.vertices.data(), storage);
  EXPECT_EQ(reused.triangles().data(), triangles);

  // A bad outline: one warning, and the mesh as it was.
  Mesh before = reused;
  poly->SetPath(1, Circle({5, 0}, 1, 12));  // across the border
  warnings_.clear();
  EXPECT_FALSE(world().CreateMeshInto(*poly, reused));
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_THAT(warnings_[0], HasSubstr("not inside"));
  ExpectSameMesh(reused, before);

  // Triangles copied in are checked as SetTriangles checks them; a refusal changes nothing.
  EXPECT_THROW(reused.AssignTriangles({0, 1}), std::invalid_argument);
  EXPECT_THROW(reused.AssignTriangles({0, 1, 999}), std::invalid_argument);
  ExpectSameMesh(reused, before);
  reused.AssignTriangles({0, 1, 2}, 2);
  EXPECT_EQ(reused.sub_mesh_count(), 3u);
  EXPECT_EQ(reused.triangles(2), (std::vector<int>{0, 1, 2}));
}

TEST_F(PhysicsMeshTest, PolygonPathsReadWriteAndWorldPoints) {
  PolygonCollider2D* poly = Polygon(scene(), {Rectangle(1, 2)});
  poly->node().SetPosition({3, 4, 5});
  poly->node().SetLocalScale({2, 2, 1});
  EXPECT_EQ(poly->path_count(), 1u);
  poly->SetPathCount(2);
  EXPECT_TRUE(poly->GetPath(1).empty());
  poly->SetPath(1, {{0.5f, 0.5f}});
  EXPECT_EQ(poly->WorldPath(1)[0], (Vec2{4, 5}));
  EXPECT_THROW(poly->GetPath(2), std::out_of_range);
  // Into a buffer kept by the caller, which is cleared first; swapped in, the path's old
  // points come back in the buffer.
  std::vector<Vec2> buffer = {{9, 9}, {9, 9}};
  poly->WorldPathInto(0, buffer);
  EXPECT_EQ(buffer, poly->WorldPath(0));
  EXPECT_THROW(poly->WorldPathInto(7, buffer), std::out_of_range);
  poly->SwapPath(3, buffer);
  EXPECT_EQ(poly->path_count(), 4u);
  EXPECT_TRUE(buffer.empty());
  EXPECT_EQ(poly->GetPath(3), poly->WorldPath(0));
  buffer = {{1, 1}};
  poly->SwapPath(1, buffer);
  EXPECT_EQ(buffer, (std::vector<Vec2>{{0.5f, 0.5f}}));
  poly->SetPathCount(1);
  EXPECT_EQ(poly->path_count(), 1u);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// A flat square grid of cells x cells (two triangles each) in the x-z plane at y = 0, facing up;
// with `hole`, the cells within that distance of the middle on both axes are left out.
std::shared_ptr<Mesh> Grid(int cells, float size, float hole = 0) {
  auto mesh = std::make_shared<Mesh>();
  float step = size / static_cast<float>(cells);
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i)
      mesh->vertices.push_back({-size / 2 + step * i, 0, -size / 2 + step * j});
  std::vector<int> triangles;
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      float x = -size / 2 + step * (i + 0.5f), z = -size / 2 + step * (j + 0.5f);
      if (std::abs(x) < hole && std::abs(z) < hole) continue;
      int a = j * (cells + 1) + i, b = a + 1, c = a + cells + 1, d = c + 1;
      triangles.insert(triangles.end(), {a, c, b, b, c, d});
    }
  mesh->SetTriangles(std::move(triangles));
  return mesh;
}

// Small meshes are kept as a plain list of triangles, large ones in a tree: bodies rest on
// either, also where the mesh node is scaled, and fall past its edge.
TEST_F(PhysicsMeshTest, BodiesRestOnSmallAndLargeMeshes) {
  for (int cells : {1, 4, 24}) {  // 2, 32 and 1152 triangles
    SCOPED_TRACE(cells);
    Node* ground = scene().CreateNode("Mesh" + std::to_string(cells));
    ground->SetPosition({100.0f * cells, 0, 0});
    ground->SetLocalScale({2, 1, 2});
    ground->AddComponent<MeshCollider>()->SetSharedMesh(Grid(cells, 4));  // 8 x 8 once scaled
    BoxCollider* on = Box("On", {100.0f * cells + 3.2f, 1, 3.2f}, {1, 1, 1}, 1);
    BoxCollider* off = Box("Off", {100.0f * cells + 5, 1, 0}, {1, 1, 1}, 1);
    Steps(100);
    EXPECT_NEAR(on->node().position().y, 0.5f, 0.05f);
    EXPECT_LT(off->node().position().y, -1.0f);
  }
}

// Around a hole the surface holds only where it is: a body lying wholly on flat ground rests,
// one whose middle is over the hole drops in, and one standing on two feet, its middle over
// the ground but one foot over the hole, tips that foot in.
TEST_F(PhysicsMeshTest, BodiesAroundAHoleStandOnlyOnTheSurface) {
  scene().CreateNode("Holed")->AddComponent<MeshCollider>()->SetSharedMesh(Grid(8, 8, 1));
  BoxCollider* on = Box("On", {2.5f, 0.5f, 2.5f}, {1, 1, 1}, 1);
  BoxCollider* rim = Box("Rim", {0.7f, 0.5f, 0}, {1, 1, 1}, 1);
  BoxCollider* legs = Box("Legs", {1.5f, 0.3f, 0}, {0.6f, 0.6f, 0.6f}, 1);
  legs->SetCenter({-2, 0, 0});  // over the hole
  auto* foot = legs->node().AddComponent<BoxCollider>();
  foot->SetSize({0.6f, 0.6f, 0.6f});
  foot->SetCenter({2, 0, 0});  // on the ground
  Steps(150);
  EXPECT_NEAR(on->node().position().y, 0.5f, 0.05f);
  EXPECT_LT(rim->node().position().y, -1.0f);
  Vec3 along = legs->node().rotation().Rotate({1, 0, 0});
  EXPECT_GT(along.y, 0.4f);  // the foot over the hole went down
}

}  // namespace
}  // namespace engine::testing
