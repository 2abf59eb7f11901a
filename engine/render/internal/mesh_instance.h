// One drawn copy of a mesh as the mesh shader reads it per instance, and the GL buffer that
// holds a frame's instances.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/vector.h"
#include "engine/render/internal/gl_functions.h"

namespace engine {

class Node;

// Model matrix (column major), normal matrix (3 x 3) and colour.
struct MeshInstance {
  float model[16];
  float normal[9];
  float color[4];
};
static_assert(sizeof(MeshInstance) == 29 * sizeof(float));

// The instance of `node`'s world transform in `color`.
MeshInstance MakeInstance(const Node& node, Color color);

class InstanceBuffer {
 public:
  explicit InstanceBuffer(gl::Functions& gl);
  ~InstanceBuffer();
  InstanceBuffer(const InstanceBuffer&) = delete;
  InstanceBuffer& operator=(const InstanceBuffer&) = delete;

  // Replaces the buffer's contents by `instances`.
  void Upload(const std::vector<MeshInstance>& instances);
  // Points the instance attributes (2-9) of the bound vertex array at instance `first`.
  void PointAt(std::size_t first);

 private:
  gl::Functions& gl_;
  GLuint buffer_ = 0;
  std::size_t capacity_ = 256;  // instances
};

}  // namespace engine
