/*
 * Builds each shape by appending vertices to a Builder, then index triples that refer to them, and
 * moving the finished mesh out. Round shapes are stacks of rings stitched by JoinRings, which
 * works purely on index arithmetic: the rings must have been added one after another with the same
 * segment count.
 */
#include "engine/render/primitive_mesh.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Collects one mesh. The three vertex arrays grow together in Add, so one index serves them all;
// Finish moves the contents out and is the last call on a builder.
struct Builder {
  Mesh mesh;
  std::vector<int> triangles;

  int Add(Vec3 p, Vec3 n, Vec2 uv) {
    mesh.vertices.push_back(p);
    mesh.normals.push_back(n);
    mesh.uv0.push_back(uv);
    return static_cast<int>(mesh.vertices.size() - 1);
  }
  // The corners go in order around the quad; the two triangles share the diagonal from a to c.
  void Quad(int a, int b, int c, int d) { triangles.insert(triangles.end(), {a, b, c, c, d, a}); }
  Mesh Finish(const char* name) {
    mesh.name = name;
    mesh.SetTriangles(std::move(triangles));
    return std::move(mesh);
  }
};

// A ring of `segments` around y at height y, radius r; normals from `normal_of`.
template <class NormalOf>
void Ring(Builder& b, int segments, float y, float r, float v, NormalOf normal_of) {
  // The last vertex repeats the first one's position with u = 1 instead of 0, so the texture does
  // not run backwards across the seam. 20 segments make 21 vertices.
  for (int i = 0; i <= segments; ++i) {
    float a = 2 * kPi * i / segments;
    Vec3 dir{std::cos(a), 0, std::sin(a)};
    b.Add({dir.x * r, y, dir.z * r}, normal_of(dir), {static_cast<float>(i) / segments, v});
  }
}

void JoinRings(Builder& b, int first, int segments) {
  for (int i = 0; i < segments; ++i) {
    // `c` is the vertex of the next ring at the same angle as `a`: with 20 segments, vertex 0
    // pairs with vertex 21.
    int a = first + i, c = first + segments + 1 + i;
    b.Quad(a, c, c + 1, a + 1);
  }
}

// A flat disc at height y facing `up` (+1) or down (-1).
void Cap(Builder& b, int segments, float y, float r, float up) {
  // Must be added before `first` is read, so that `first` is the index of the first rim vertex.
  int centre = b.Add({0, y, 0}, {0, up, 0}, {0.5f, 0.5f});
  int first = static_cast<int>(b.mesh.vertices.size());
  for (int i = 0; i <= segments; ++i) {
    float a = 2 * kPi * i / segments;
    b.Add({std::cos(a) * r, y, std::sin(a) * r}, {0, up, 0},
          {0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
  }
  for (int i = 0; i < segments; ++i)
    b.triangles.insert(b.triangles.end(), {centre, first + i, first + i + 1});
}

Mesh Box() {
  Builder b;
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (Vec3 n : normals) {
    // Two axes across the face.
    Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    // `u` is chosen never to be parallel to the normal, otherwise this product would be zero and
    // the face would collapse.
    Vec3 v = n.Cross(u);
    Vec3 c = n * 0.5f;
    int a = b.Add(c - u * 0.5f - v * 0.5f, n, {0, 0});
    int bb = b.Add(c + u * 0.5f - v * 0.5f, n, {1, 0});
    int cc = b.Add(c + u * 0.5f + v * 0.5f, n, {1, 1});
    int d = b.Add(c - u * 0.5f + v * 0.5f, n, {0, 1});
    b.Quad(a, bb, cc, d);
  }
  return b.Finish("box");
}

// Latitude rings of a sphere of radius r, from the bottom pole up, split at the equator by
// `stretch` (the capsule's straight part).
Mesh RoundBody(const char* name, float r, float stretch, int segments, int rings) {
  // The equator row is laid twice, once per half, so 12 rings give 14 rows. Joining the two copies
  // makes the capsule's straight wall; with a stretch of 0 that band has no height. `rings` must
  // be even for the halves to meet at the equator. For the capsule, radius 0.5 plus half the
  // stretch of 1 reaches y = -1 and 1.
  Builder b;
  int first = 0;
  int rows = 0;
  auto row = [&](float lat, float y_offset) {
    float y = std::sin(lat) * r;
    float ring_r = std::cos(lat) * r;
    Ring(b, segments, y + y_offset, ring_r, (lat + kPi / 2) / kPi, [&](Vec3 dir) {
      return Vec3{dir.x * std::cos(lat), std::sin(lat), dir.z * std::cos(lat)};
    });
    ++rows;
  };
  for (int i = 0; i <= rings / 2; ++i)
    row(-kPi / 2 + kPi * i / rings, -stretch * 0.5f);
  for (int i = rings / 2; i <= rings; ++i)
    row(-kPi / 2 + kPi * i / rings, stretch * 0.5f);
  for (int i = 0; i + 1 < rows; ++i)
    JoinRings(b, first + i * (segments + 1), segments);
  return b.Finish(name);
}

Mesh Cylinder() {
  Builder b;
  const int segments = 20;
  auto side = [](Vec3 dir) { return dir; };
  // The caps add rim vertices of their own, since their normals point along y and the wall's point
  // sideways.
  Ring(b, segments, -1, 0.5f, 0, side);
  Ring(b, segments, 1, 0.5f, 1, side);
  JoinRings(b, 0, segments);
  Cap(b, segments, 1, 0.5f, 1);
  Cap(b, segments, -1, 0.5f, -1);
  return b.Finish("cylinder");
}

Mesh Plane() {
  Builder b;
  const int cells = 10;
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x)
      b.Add({-5.0f + x, 0, -5.0f + z}, {0, 1, 0},
            {static_cast<float>(x) / cells, static_cast<float>(z) / cells});
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      // A row holds 11 vertices, so the cell at x = 2, z = 1 starts at vertex 13.
      int a = z * (cells + 1) + x;
      b.Quad(a, a + cells + 1, a + cells + 2, a + 1);
    }
  return b.Finish("plane");
}

Mesh Disc() {
  Builder b;
  Cap(b, 32, 0, 0.5f, 1);
  return b.Finish("disc");
}

}  // namespace

Mesh BuildPrimitiveMesh(PrimitiveShape shape) {
  switch (shape) {
    case PrimitiveShape::kBox:
      return Box();
    case PrimitiveShape::kSphere:
      return RoundBody("sphere", 0.5f, 0, 16, 12);
    case PrimitiveShape::kCylinder:
      return Cylinder();
    case PrimitiveShape::kCapsule:
      return RoundBody("capsule", 0.5f, 1, 16, 12);
    case PrimitiveShape::kPlane:
      return Plane();
    case PrimitiveShape::kDisc:
      return Disc();
  }
  // Reached only by a value outside the enumerators.
  return Box();
}

}  // namespace engine
