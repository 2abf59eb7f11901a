// Holds the mesh a node shows; the renderer draws it.
#pragma once

#include <memory>

#include "engine/mesh/mesh.h"
#include "engine/scene/component.h"

namespace engine {

class MeshHolder : public Component {
 public:
  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

  // Joins the renderer's draw registry while enabled on an active node.
  void HandleEnable();
  void HandleDisable();

 private:
  std::shared_ptr<Mesh> mesh_;
  bool registered_ = false;
};

}  // namespace engine
