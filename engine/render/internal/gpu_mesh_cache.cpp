/*
 * Keeps GPU copies of meshes, keyed by the mesh's address, and decides on each request whether the
 * stored copy still matches. Held looks up or creates the entry, compares owner, counts and
 * checksum, and uploads again on a difference. DropUnused later frees stale entries, so a returned
 * pointer holds only until its entry is erased.
 */
#include "engine/render/internal/gpu_mesh_cache.h"

#include <cstring>

#include "engine/mesh/mesh.h"
#include "engine/render/primitive_mesh.h"

namespace engine {
namespace {

std::uint64_t Checksum(const Mesh& mesh) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&](const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    // Whole 8-byte words, then the tail.
    std::size_t i = 0;
    // Three 12-byte vertices make 36 bytes: four words, then four single bytes. The memcpy avoids
    // a misaligned 8-byte read.
    for (; i + 8 <= bytes; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      h = (h ^ w) * 1099511628211ull;
    }
    for (; i < bytes; ++i)
      h = (h ^ p[i]) * 1099511628211ull;
  };
  mix(mesh.vertices.data(), mesh.vertices.size() * sizeof(Vec3));
  mix(mesh.normals.data(), mesh.normals.size() * sizeof(Vec3));
  mix(mesh.colors.data(), mesh.colors.size() * sizeof(Color));
  mix(mesh.uv0.data(), mesh.uv0.size() * sizeof(Vec2));
  // The texture counts by address, so another texture object forces an upload but edited contents
  // of the same one do not.
  const MeshTexture* texture = mesh.base_texture.get();
  mix(&texture, sizeof(texture));
  for (std::size_t s = 0; s < mesh.sub_mesh_count(); ++s)
    mix(mesh.triangles(s).data(), mesh.triangles(s).size() * sizeof(int));
  return h;
}

}  // namespace

GpuMeshCache::GpuMeshCache(gl::Functions& gl, InstanceBuffer& instances, MeshTextures& textures)
    : uploader_(gl, instances, textures) {
  // Slot s holds the shape whose enum value is s, which is how Primitive indexes the array.
  for (int s = 0; s < 6; ++s)
    primitives_[s] = uploader_.Upload(BuildPrimitiveMesh(static_cast<PrimitiveShape>(s)));
}

GpuMeshCache::~GpuMeshCache() {
  for (auto& p : primitives_)
    uploader_.Free(p);
  for (auto& [k, h] : held_)
    uploader_.Free(h.gpu);
}

const GpuMesh* GpuMeshCache::Held(const std::shared_ptr<const Mesh>& mesh, std::int64_t frame,
                                  bool may_change) {
  if (!mesh || mesh->empty()) return nullptr;
  auto [it, fresh] = held_.try_emplace(mesh.get());
  HeldMesh& h = it->second;
  // A mesh many renderers share is checked once a frame, a fixed one only when it is new.
  if (!fresh && (h.last_used == frame || !may_change) && !h.source.expired() &&
      h.source.lock() == mesh) {
    h.last_used = frame;
    return &h.gpu;
  }
  std::size_t indices = 0;
  for (std::size_t s = 0; s < mesh->sub_mesh_count(); ++s)
    indices += mesh->triangles(s).size();
  std::uint64_t sum = Checksum(*mesh);
  // A new mesh can reuse a dead one's address, so the key alone proves nothing; the weak pointer
  // must still lead to this very mesh.
  bool same_owner = !fresh && !h.source.expired() && h.source.lock() == mesh;
  if (!same_owner || h.vertex_count != mesh->vertices.size() || h.index_count != indices ||
      h.checksum != sum) {
    uploader_.Free(h.gpu);
    h.gpu = uploader_.Upload(*mesh);
    h.source = mesh;
    h.vertex_count = mesh->vertices.size();
    h.index_count = indices;
    h.checksum = sum;
  }
  h.last_used = frame;
  return &h.gpu;
}

void GpuMeshCache::DropUnused(std::int64_t frame) {
  for (auto it = held_.begin(); it != held_.end();) {
    // A mesh last used in frame 10 stays through frame 12 and goes in 13.
    if (it->second.source.expired() || frame - it->second.last_used > 2) {
      uploader_.Free(it->second.gpu);
      it = held_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
