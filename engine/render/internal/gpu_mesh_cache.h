// The meshes the mesh pass draws, on the GPU: the six built-in shapes, uploaded once, and the
// run-time meshes of MeshHolders, uploaded on first use and again whenever their vertices or
// triangles change (checked once a frame), and models' meshes, uploaded once; one no frame has used
// for two frames, or whose mesh is gone, is let go.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/effects/primitive_shape.h"
#include "engine/render/internal/gpu_mesh.h"

namespace engine {

class Mesh;

class GpuMeshCache {
 public:
  GpuMeshCache(gl::Functions& gl, InstanceBuffer& instances, MeshTextures& textures);
  ~GpuMeshCache();
  GpuMeshCache(const GpuMeshCache&) = delete;
  GpuMeshCache& operator=(const GpuMeshCache&) = delete;

  const GpuMesh* Primitive(PrimitiveShape shape) const {
    return &primitives_[static_cast<int>(shape)];
  }
  // The GPU copy of `mesh` as it is now, marked used in `frame`; null for no mesh or an empty
  // one.
  const GpuMesh* Held(const std::shared_ptr<Mesh>& mesh, std::int64_t frame) {
    return Held(std::shared_ptr<const Mesh>(mesh), frame, true);
  }
  // The same for a mesh that never changes (a model's): uploaded once while it is in use.
  const GpuMesh* Fixed(const std::shared_ptr<const Mesh>& mesh, std::int64_t frame) {
    return Held(mesh, frame, false);
  }
  // Lets go of the held meshes unused since two frames before `frame`, or whose mesh is gone.
  void DropUnused(std::int64_t frame);

 private:
  // A run-time mesh on the GPU, with what it was built from.
  struct HeldMesh {
    GpuMesh gpu;
    std::weak_ptr<const Mesh> source;
    std::size_t vertex_count = 0, index_count = 0;
    std::uint64_t checksum = 0;
    std::int64_t last_used = 0;
  };

  const GpuMesh* Held(const std::shared_ptr<const Mesh>& mesh, std::int64_t frame, bool may_change);

  GpuMeshUploader uploader_;
  std::array<GpuMesh, 6> primitives_{};
  std::unordered_map<const Mesh*, HeldMesh> held_;
};

}  // namespace engine
