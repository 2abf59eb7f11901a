// Which uploaded meshes count as flat (lit per vertex): every corner's normal along its face's.
#include "engine/render/internal/gpu_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {
namespace {

struct FlatCase {
  const char* name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<std::uint32_t> triangles;
  bool flat;
};

// A quad in the ground plane (y = 0) as two triangles sharing the diagonal 0-2.
const std::vector<Vec3> kQuad = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
const std::vector<std::uint32_t> kQuadTriangles = {0, 1, 2, 2, 3, 0};
const Vec3 kUp{0, 1, 0};
const Vec3 kDown{0, -1, 0};

TEST(HasFlatFaces, CornerNormalsAlongTheirFacesCountAsFlat) {
  const float bent = std::sin(3.0f * 3.14159265f / 180);  // three degrees off the face normal
  const std::vector<FlatCase> cases = {
      {"face normals", kQuad, {kUp, kUp, kUp, kUp}, kQuadTriangles, true},
      {"face normals turned the other way",
       kQuad,
       {kDown, kDown, kDown, kDown},
       kQuadTriangles,
       true},
      {"face normals of any length", kQuad, {kUp * 3, kUp, kUp * 0.5f, kUp}, kQuadTriangles, true},
      {"one corner bent by three degrees",
       kQuad,
       {kUp, kUp, Vec3{bent, 1, 0}, kUp},
       kQuadTriangles,
       false},
      {"a corner without a normal", kQuad, {kUp, Vec3{}, kUp, kUp}, kQuadTriangles, false},
      // Two faces of a box's edge sharing their corners: the shared normals lie along neither.
      {"smooth normals over an edge",
       {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
       {Vec3{1, 1, 1}.Normalized(), Vec3{0, 1, 1}.Normalized(), Vec3{1, 0, 1}.Normalized(),
        Vec3{1, 1, 0}.Normalized()},
       {0, 1, 2, 0, 2, 3},
       false},
      // A degenerate triangle covers no pixel, so its corners' normals do not matter.
      {"a degenerate triangle with any normals",
       {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {2, 0, 2}},
       {kUp, kUp, kUp, Vec3{1, 0, 0}},
       {0, 1, 2, 0, 2, 3},
       true},
  };
  for (const FlatCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HasFlatFaces(c.positions, c.normals, c.triangles), c.flat);
  }
}

}  // namespace
}  // namespace engine
