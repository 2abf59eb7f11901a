/*
 * Turns a mesh into GL buffers and a vertex array ready for instanced drawing. Upload settles the
 * normals and the texture first, because the texture decides the vertex layout, then interleaves
 * the vertices, joins the sub-meshes' indices and records the attribute pointers while the new
 * vertex array is bound. HasFlatFaces then judges the same normals and indices that were uploaded.
 * The scratch vectors are shared between uploads, so each one starts by clearing them. The caller
 * hands the result back to Free to release its GL objects.
 */
#include "engine/render/internal/gpu_mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/math/vector.h"
#include "engine/mesh/mesh.h"
#include "engine/render/internal/mesh_instance.h"
#include "engine/render/internal/mesh_textures.h"

namespace engine {
namespace {

constexpr int kFloats = 10;  // position, normal, colour; and texture coordinates when textured
// A corner normal within about 1.8 degrees of its face normal counts as the face's.
constexpr float kFlatCosine = 0.9995f;

}  // namespace

bool HasFlatFaces(const std::vector<Vec3>& positions, const std::vector<Vec3>& normals,
                  const std::vector<std::uint32_t>& triangles) {
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const std::uint32_t t[3] = {triangles[i], triangles[i + 1], triangles[i + 2]};
    Vec3 face = (positions[t[1]] - positions[t[0]]).Cross(positions[t[2]] - positions[t[0]]);
    const float length = face.Length();
    if (length <= 0) continue;  // a degenerate triangle covers no pixel
    face = face * (1 / length);
    for (std::uint32_t k : t) {
      const Vec3& n = normals[k];
      const float n_length = n.Length();
      // Scaling the threshold by the normal's length saves normalising it: a normal of length 2
      // needs a dot product of at least 1.999. The absolute value accepts normals facing against
      // the winding, and a zero normal makes the mesh not flat.
      if (n_length <= 0 || std::fabs(face.Dot(n)) < kFlatCosine * n_length) return false;
    }
  }
  return true;
}

GpuMesh GpuMeshUploader::Upload(const Mesh& mesh) {
  GpuMesh g;
  vertices_.clear();
  indices_.clear();
  const std::size_t n = mesh.vertices.size();
  std::vector<Vec3> normals = mesh.normals;
  // Normals that do not match the vertices one to one are dropped as a whole and rebuilt.
  if (normals.size() != n) {
    // Smooth normals from the triangles.
    normals.assign(n, Vec3{});
    for (std::size_t s = 0; s < mesh.sub_mesh_count(); ++s) {
      const auto& t = mesh.triangles(s);
      for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        Vec3 a = mesh.vertices[t[i]], b = mesh.vertices[t[i + 1]], c = mesh.vertices[t[i + 2]];
        // Left unnormalised, so its length is twice the triangle's area and larger triangles weigh
        // more: legs of 2 and 1 add a vector of length 2, legs of 1 and 1 add one of length 1.
        Vec3 face = (b - a).Cross(c - a);
        normals[t[i]] += face;
        normals[t[i + 1]] += face;
        normals[t[i + 2]] += face;
      }
    }
    for (auto& v : normals)
      v = v.Normalized();
  }
  const bool colored = mesh.colors.size() == n;
  if (mesh.base_texture && mesh.uv0.size() == n) g.texture = textures_.Get(*mesh.base_texture);
  // 12 floats with a texture, 10 without, so the stride below is 48 or 40 bytes. A texture that
  // came back as 0 falls back to the plain layout.
  const int floats = g.texture ? kFloats + 2 : kFloats;
  vertices_.reserve(n * static_cast<std::size_t>(floats));
  // Starts the box at a real vertex; starting from zero would stretch it to the origin for a mesh
  // that lies away from it.
  if (n) g.bounds_min = g.bounds_max = mesh.vertices[0];
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3& p = mesh.vertices[i];
    g.bounds_min = {std::min(g.bounds_min.x, p.x), std::min(g.bounds_min.y, p.y),
                    std::min(g.bounds_min.z, p.z)};
    g.bounds_max = {std::max(g.bounds_max.x, p.x), std::max(g.bounds_max.y, p.y),
                    std::max(g.bounds_max.z, p.z)};
    const Vec3& nn = normals[i];
    const Color c = colored ? mesh.colors[i] : Color{1, 1, 1, 1};
    vertices_.insert(vertices_.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, c.r, c.g, c.b, c.a});
    if (g.texture) vertices_.insert(vertices_.end(), {mesh.uv0[i].x, mesh.uv0[i].y});
  }
  // No offset is added to the indices, since all sub-meshes index the same vertex array.
  for (std::size_t s = 0; s < mesh.sub_mesh_count(); ++s)
    for (int idx : mesh.triangles(s))
      indices_.push_back(static_cast<std::uint32_t>(idx));
  gl_.GenVertexArrays(1, &g.vao);
  gl_.BindVertexArray(g.vao);
  gl_.GenBuffers(1, &g.vbo);
  gl_.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
  gl_.BufferData(GL_ARRAY_BUFFER, vertices_.size() * sizeof(float), vertices_.data(),
                 GL_STATIC_DRAW);
  const GLsizei stride = floats * static_cast<GLsizei>(sizeof(float));
  gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
  gl_.VertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(6 * sizeof(float)));
  gl_.EnableVertexAttribArray(0);
  gl_.EnableVertexAttribArray(1);
  gl_.EnableVertexAttribArray(10);
  if (g.texture) {
    gl_.VertexAttribPointer(13, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(kFloats * sizeof(float)));
    gl_.EnableVertexAttribArray(13);
  }
  gl_.GenBuffers(1, &g.ibo);
  // The index buffer binding is stored in the bound vertex array, so this must come before the
  // array is unbound.
  gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, indices_.size() * sizeof(std::uint32_t), indices_.data(),
                 GL_STATIC_DRAW);
  g.index_count = static_cast<GLsizei>(indices_.size());
  g.flat = HasFlatFaces(mesh.vertices, normals, indices_);
  // Counting starts at 1, so 0 is left to a GpuMesh that was never uploaded or has been freed.
  g.serial = ++uploads_;
  // Locations 2 to 9 advance once per instance instead of once per vertex; the mesh's own
  // attributes keep to 0, 1, 10 and 13.
  for (int i = 2; i <= 9; ++i) {
    gl_.EnableVertexAttribArray(i);
    gl_.VertexAttribDivisor(i, 1);
  }
  instances_.PointAt(0);
  gl_.BindVertexArray(0);
  return g;
}

// The texture is left alone because MeshTextures owns it. Emptying the struct makes a second call
// do nothing.
void GpuMeshUploader::Free(GpuMesh& g) {
  if (g.vao) gl_.DeleteVertexArrays(1, &g.vao);
  if (g.vbo) gl_.DeleteBuffers(1, &g.vbo);
  if (g.ibo) gl_.DeleteBuffers(1, &g.ibo);
  g = {};
}

}  // namespace engine
