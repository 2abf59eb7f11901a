/*
 * Builds ribbon meshes from point lists and hands them to the node's MeshHolder. Both public
 * builders check the points and the holder first, then share Build, which differs between them
 * only in the texture coordinates, and finish with Install. The component keeps no state between
 * calls, so a changed line means a whole new mesh.
 */
#include "map/dynamic_line.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "engine/mesh/mesh_holder.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"

IRONSINK_COMPONENT(DynamicLine);

namespace {

using engine::Vec2;
using engine::Vec3;

// The negated comparison also sends a NaN length to zero, which a plain "less than" test would let
// through.
Vec3 NormalizedOrZero(Vec3 v) {
  float len = v.Length();
  if (!(len > 0.00001f)) return {0, 0, 0};
  return v / len;
}

void CheckPoints(const std::vector<Vec3>& pos_list) {
  if (pos_list.size() < 2)
    throw std::invalid_argument("line mesh: needs at least two points, got " +
                                std::to_string(pos_list.size()));
}

}  // namespace

Vec3 DynamicLine::CalcSideVec(Vec3 p_0, Vec3 p_1, Vec3 up_vec) {
  Vec3 d = NormalizedOrZero(p_1 - p_0);
  Vec3 u = NormalizedOrZero(up_vec);
  Vec3 c{d.y * u.z - d.z * u.y, d.z * u.x - d.x * u.z, d.x * u.y - d.y * u.x};
  // The cross product of two unit vectors is shorter than 1 unless they are perpendicular, so it
  // is normalised again to keep the ribbon's width independent of the angle to up_vec. Example: a
  // segment along +x with up +z gives (0, -1, 0).
  return NormalizedOrZero(c);
}

std::shared_ptr<engine::Mesh> DynamicLine::CreateLine(const std::vector<Vec3>& pos_list,
                                                      Vec3 up_vec, float wd, Vec3 offset,
                                                      int skip_num) {
  CheckPoints(pos_list);
  if (skip_num < 0)
    throw std::invalid_argument("line mesh: skip_num must be 0 or more, got " +
                                std::to_string(skip_num));
  // Must come before Install, which uses the holder without testing it.
  CheckHolder();
  Install(Build(pos_list, up_vec, wd, offset, UvMode::kStretch, skip_num, 0));
  return nullptr;
}

std::shared_ptr<engine::Mesh> DynamicLine::CreateLineRepeat(const std::vector<Vec3>& pos_list,
                                                            Vec3 up_vec, float wd, Vec3 offset,
                                                            float tex_scale) {
  CheckPoints(pos_list);
  CheckHolder();
  Install(Build(pos_list, up_vec, wd, offset, UvMode::kRepeat, 0, tex_scale));
  return nullptr;
}

// Needs at least two points, which CheckPoints ensures: with fewer, sides[1] does not exist and n
// - 1 wraps for an empty list.
std::shared_ptr<engine::Mesh> DynamicLine::Build(const std::vector<Vec3>& pos_list, Vec3 up_vec,
                                                 float wd, Vec3 offset, UvMode mode, int skip_num,
                                                 float tex_scale) {
  const std::size_t n = pos_list.size();
  const float h = wd * 0.5f;
  // The side of each point's segment; the first point takes the first segment's.
  std::vector<Vec3> sides(n);
  for (std::size_t j = 1; j < n; ++j)
    sides[j] = CalcSideVec(pos_list[j - 1], pos_list[j], up_vec);
  sides[0] = sides[1];

  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<int> triangles;
  vertices.reserve(4 * (n - 1));
  normals.reserve(4 * (n - 1));
  uvs.reserve(4 * (n - 1));
  triangles.reserve(6 * (n - 1));

  // Widened before adding 1, so the largest int skip_num does not overflow.
  const long long period = static_cast<long long>(skip_num) + 1;
  float v_run = 0;
  for (std::size_t i = 1; i < n; ++i) {
    // Index of this quad's first vertex. The second segment (i = 2) gets b = 4 and the triangles
    // 5, 6, 4 and 5, 7, 6.
    const int b = static_cast<int>(4 * (i - 1));
    const Vec3 p0 = pos_list[i - 1], p1 = pos_list[i];
    // Half the width goes to either side of the point. A zero side puts both vertices of an edge
    // on the same spot.
    vertices.push_back(p0 - sides[i - 1] * h + offset);
    vertices.push_back(p0 + sides[i - 1] * h + offset);
    vertices.push_back(p1 - sides[i] * h + offset);
    vertices.push_back(p1 + sides[i] * h + offset);
    for (int k = 0; k < 4; ++k)
      normals.push_back(up_vec);

    if (mode == UvMode::kStretch) {
      // With skip_num = 2 the period is 3, so segments 3, 6 and so on run v from 0 to 1 while the
      // others hold v = 1 at both ends. With skip_num = 0 each segment gets the full texture.
      const float q = static_cast<long long>(i) % period != 0 ? 1.0f : 0.0f;
      uvs.push_back({0, q});
      uvs.push_back({1, q});
      uvs.push_back({0, 1});
      uvs.push_back({1, 1});
    } else {
      uvs.push_back({0, v_run});
      uvs.push_back({1, v_run});
      // Advanced between the two edges, so the next quad starts at the v where this one ends: a
      // tex_scale of 0.5 gives 0 to 0.5, then 0.5 to 1.
      v_run += tex_scale;
      uvs.push_back({0, v_run});
      uvs.push_back({1, v_run});
    }

    triangles.insert(triangles.end(), {b + 1, b + 2, b, b + 1, b + 3, b + 2});
  }

  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = "line";
  mesh->vertices = std::move(vertices);
  mesh->normals = std::move(normals);
  mesh->uv0 = std::move(uvs);
  mesh->SetTriangles(std::move(triangles), 0);
  return mesh;
}

void DynamicLine::CheckHolder() const {
  if (!node().Get<engine::MeshHolder>())
    throw std::logic_error("line mesh: the node \"" + node().Path() + "\" has no MeshHolder");
}

void DynamicLine::Install(std::shared_ptr<engine::Mesh> mesh) {
  node().Get<engine::MeshHolder>()->SetMesh(std::move(mesh));
}
