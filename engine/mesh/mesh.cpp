/*
 * Keeps a process-wide count of live meshes and checks triangle indices before they enter a
 * sub-mesh. Both ways of setting triangles run the same check first, so a refused list leaves the
 * sub-meshes as they were. The vertices have to be filled in before the triangles, since indices
 * are compared with the vertices present at that moment.
 */
#include "engine/mesh/mesh.h"

#include <atomic>
#include <stdexcept>

namespace engine {

namespace {
std::atomic<std::size_t> g_live_meshes{0};
}

Mesh::Mesh() {
  ++g_live_meshes;
}
// Written out field by field so that a copy counts itself too; a field added to the class must be
// added here, or copies lose it.
Mesh::Mesh(const Mesh& other)
    : name(other.name),
      vertices(other.vertices),
      normals(other.normals),
      uv0(other.uv0),
      colors(other.colors),
      base_texture(other.base_texture),
      sub_meshes_(other.sub_meshes_) {
  ++g_live_meshes;
}
Mesh::~Mesh() {
  --g_live_meshes;
}

std::size_t Mesh::live_count() {
  return g_live_meshes.load();
}

void Mesh::CheckTriangles(const std::vector<int>& triangles) const {
  if (triangles.size() % 3 != 0)
    throw std::invalid_argument("mesh \"" + name + "\": " + std::to_string(triangles.size()) +
                                " triangle indices is not a multiple of three");
  // With 4 vertices, 0 to 3 pass and 4 throws. Negatives are caught before the cast, which would
  // make them huge.
  for (int index : triangles)
    if (index < 0 || static_cast<std::size_t>(index) >= vertices.size())
      throw std::invalid_argument("mesh \"" + name + "\": triangle index " + std::to_string(index) +
                                  " is outside the " + std::to_string(vertices.size()) +
                                  " vertices");
}

void Mesh::SetTriangles(std::vector<int> triangles, std::size_t sub_mesh) {
  CheckTriangles(triangles);
  if (sub_mesh >= sub_meshes_.size()) sub_meshes_.resize(sub_mesh + 1);
  sub_meshes_[sub_mesh] = std::move(triangles);
}

void Mesh::AssignTriangles(const std::vector<int>& triangles, std::size_t sub_mesh) {
  CheckTriangles(triangles);
  if (sub_mesh >= sub_meshes_.size()) sub_meshes_.resize(sub_mesh + 1);
  sub_meshes_[sub_mesh].assign(triangles.begin(), triangles.end());
}

std::size_t Mesh::triangle_count() const {
  std::size_t n = 0;
  for (auto& s : sub_meshes_)
    n += s.size() / 3;
  return n;
}

void Mesh::Clear() {
  vertices.clear();
  normals.clear();
  uv0.clear();
  colors.clear();
  base_texture.reset();
  sub_meshes_.clear();
}

}  // namespace engine
