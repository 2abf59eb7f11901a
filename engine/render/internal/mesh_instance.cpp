/*
 * Packs a node's transform and colour into a per-instance record, and streams such records through
 * one GL buffer. Upload replaces the buffer's contents; PointAt then aims the bound vertex array
 * at the record a draw starts from.
 */
#include "engine/render/internal/mesh_instance.h"

#include <cmath>
#include <cstring>

#include "engine/math/matrix.h"
#include "engine/scene/node.h"

namespace engine {

MeshInstance MakeInstance(const Node& node, Color color) {
  MeshInstance in{};
  Vec3 p = node.position();
  Quat q = node.rotation();
  Vec3 s = node.lossy_scale();
  Mat4 m = Mat4::TranslationRotationScale(p, q, s);
  std::memcpy(in.model, m.m.data(), sizeof(in.model));
  // The inverse transpose of rotation * scale is rotation * (1 / scale).
  Vec3 axes[3] = {q.Rotate({1, 0, 0}), q.Rotate({0, 1, 0}), q.Rotate({0, 0, 1})};
  // A scale of 2 gives 0.5; one near zero gives 0 instead of a huge or infinite value.
  float inv[3] = {std::fabs(s.x) > 1e-6f ? 1 / s.x : 0, std::fabs(s.y) > 1e-6f ? 1 / s.y : 0,
                  std::fabs(s.z) > 1e-6f ? 1 / s.z : 0};
  // Written column by column: each rotated axis times its inverse scale.
  for (int c = 0; c < 3; ++c) {
    in.normal[c * 3 + 0] = axes[c].x * inv[c];
    in.normal[c * 3 + 1] = axes[c].y * inv[c];
    in.normal[c * 3 + 2] = axes[c].z * inv[c];
  }
  in.color[0] = color.r;
  in.color[1] = color.g;
  in.color[2] = color.b;
  in.color[3] = color.a;
  return in;
}

InstanceBuffer::InstanceBuffer(gl::Functions& gl) : gl_(gl) {
  gl_.GenBuffers(1, &buffer_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, buffer_);
  gl_.BufferData(GL_ARRAY_BUFFER, capacity_ * sizeof(MeshInstance), nullptr, GL_STREAM_DRAW);
}

InstanceBuffer::~InstanceBuffer() {
  gl_.DeleteBuffers(1, &buffer_);
}

void InstanceBuffer::Upload(const std::vector<MeshInstance>& instances) {
  gl_.BindBuffer(GL_ARRAY_BUFFER, buffer_);
  // The capacity only doubles here and does not shrink, so a busy frame's size is kept.
  while (capacity_ < instances.size())
    capacity_ *= 2;
  // Orphaning the store each frame lets the driver keep the last frame's copy in flight.
  gl_.BufferData(GL_ARRAY_BUFFER, capacity_ * sizeof(MeshInstance), nullptr, GL_STREAM_DRAW);
  if (!instances.empty())
    gl_.BufferSubData(GL_ARRAY_BUFFER, 0, instances.size() * sizeof(MeshInstance),
                      instances.data());
}

// Changes whichever vertex array is bound, so bind the mesh's own first. Moving the pointers by
// whole records lets a draw start at any instance, as GL 3.3 has no base-instance draw.
void InstanceBuffer::PointAt(std::size_t first) {
  gl_.BindBuffer(GL_ARRAY_BUFFER, buffer_);
  const GLsizei stride = sizeof(MeshInstance);
  auto at = [&](std::size_t floats) {
    return reinterpret_cast<const void*>(first * sizeof(MeshInstance) + floats * sizeof(float));
  };
  // A matrix takes one location per column: the model fills 2 to 5 from float 0, the normal matrix
  // 6 to 8 from float 16, and the colour 9 from float 25. The offsets depend on the field order of
  // MeshInstance.
  for (int i = 0; i < 4; ++i)
    gl_.VertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, stride, at(i * 4));
  for (int i = 0; i < 3; ++i)
    gl_.VertexAttribPointer(6 + i, 3, GL_FLOAT, GL_FALSE, stride, at(16 + i * 3));
  gl_.VertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, at(25));
}

}  // namespace engine
