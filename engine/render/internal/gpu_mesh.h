// A mesh on the GPU: its vertex array (positions, normals and colours (white for a mesh
// without), texture coordinates for a mesh with a base colour texture, with the instance
// attributes pointed at an instance buffer), vertex buffer and index buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/vector.h"
#include "engine/render/internal/gl_functions.h"

namespace engine {

class InstanceBuffer;
class Mesh;
class MeshTextures;

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei index_count = 0;
  std::uint64_t serial = 0;  // different for every upload (GL may reuse names)
  // Every corner's normal lies along its triangle's face normal (either way), so the light is
  // the same over each face.
  bool flat = false;
  // The base colour texture (owned by MeshTextures), or 0: the mesh is drawn without one.
  GLuint texture = 0;
  // The box around its vertices, in its own space.
  Vec3 bounds_min, bounds_max;
};

// Whether every triangle of `triangles` (three indices each) has corner normals along its
// face normal, within a small angle.
bool HasFlatFaces(const std::vector<Vec3>& positions, const std::vector<Vec3>& normals,
                  const std::vector<std::uint32_t>& triangles);

// Builds GPU meshes; keeps its scratch buffers from one upload to the next.
class GpuMeshUploader {
 public:
  GpuMeshUploader(gl::Functions& gl, InstanceBuffer& instances, MeshTextures& textures)
      : gl_(gl), instances_(instances), textures_(textures) {}

  // Uploads every sub-mesh's triangles as one index list. Without a normal per vertex, the
  // normals are smoothed from the triangles. A mesh with a base colour texture and a texture
  // coordinate per vertex gets the texture, and the coordinates as a vertex attribute, unless
  // its image cannot be decoded.
  GpuMesh Upload(const Mesh& mesh);
  // Deletes what `mesh` holds and empties it.
  void Free(GpuMesh& mesh);

 private:
  gl::Functions& gl_;
  InstanceBuffer& instances_;
  MeshTextures& textures_;
  std::vector<float> vertices_;
  std::vector<std::uint32_t> indices_;
  std::uint64_t uploads_ = 0;
};

}  // namespace engine
