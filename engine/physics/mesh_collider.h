// A collider shaped by a triangle mesh (every sub-mesh). Installing a new shared mesh builds
// the shape again; a collider without a mesh, or with an empty one, touches nothing.
#pragma once

#include <memory>

#include "engine/mesh/mesh.h"
#include "engine/physics/collider.h"

namespace engine {

class MeshCollider : public Collider {
 public:
  Kind kind() const override { return Kind::kMesh; }
  const std::shared_ptr<const Mesh>& shared_mesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<const Mesh> mesh);

  static void Describe(ClassBuilder<MeshCollider>& c) { DescribeBase(c); }

 private:
  std::shared_ptr<const Mesh> mesh_;
};

}  // namespace engine
