// A triangle mesh: vertex positions, normals, texture coordinates of channel 0, colours and the
// triangles of each sub-mesh (three vertex indices each). Colliders, the renderer and the
// line-mesh generator share it through std::shared_ptr; dropping the last owner frees it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/vector.h"
#include "engine/mesh/mesh_texture.h"

namespace engine {

class Mesh {
 public:
  Mesh();
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other) = default;
  ~Mesh();

  std::string name;
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;  // empty or one per vertex
  std::vector<Vec2> uv0;      // empty or one per vertex
  std::vector<Color> colors;  // empty (white) or one per vertex; the renderer's colour tints them
  // Null, or the image the colours are multiplied by, read at uv0 (shown only with a uv0 per
  // vertex; an image that cannot be decoded is shown as none).
  std::shared_ptr<const MeshTexture> base_texture;

  std::size_t sub_mesh_count() const { return sub_meshes_.size(); }
  void SetSubMeshCount(std::size_t count) { sub_meshes_.resize(count); }
  // The triangles of one sub-mesh; throws std::out_of_range for a sub-mesh that is not there.
  const std::vector<int>& triangles(std::size_t sub_mesh = 0) const {
    return sub_meshes_.at(sub_mesh);
  }
  // Replaces the triangles of `sub_mesh`, adding sub-meshes up to it when needed. Throws
  // std::invalid_argument when the count is not a multiple of three or an index is outside
  // the vertices, and leaves the mesh unchanged then.
  void SetTriangles(std::vector<int> triangles, std::size_t sub_mesh = 0);
  // The same, copied into the storage the sub-mesh holds: a mesh rewritten again and again
  // allocates nothing once that storage is large enough.
  void AssignTriangles(const std::vector<int>& triangles, std::size_t sub_mesh = 0);
  // The number of triangles over every sub-mesh.
  std::size_t triangle_count() const;
  bool empty() const { return vertices.empty() || triangle_count() == 0; }
  void Clear();

  // How many meshes are alive in this process, for leak checks across stages.
  static std::size_t live_count();

 private:
  // Throws std::invalid_argument when `triangles` cannot be the triangles of this mesh.
  void CheckTriangles(const std::vector<int>& triangles) const;

  std::vector<std::vector<int>> sub_meshes_;
};

}  // namespace engine
