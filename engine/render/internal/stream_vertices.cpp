/*
 * Records a vertex layout once in a vertex array, then replaces the buffer's whole contents on
 * each Upload. Upload leaves the array bound, ready for the draw call that follows.
 */
#include "engine/render/internal/stream_vertices.h"

namespace engine {

StreamVertices::StreamVertices(gl::Functions& gl, GLsizei stride,
                               std::initializer_list<Attribute> attributes)
    : gl_(gl) {
  gl_.GenVertexArrays(1, &vao_);
  gl_.BindVertexArray(vao_);
  gl_.GenBuffers(1, &vbo_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  for (const Attribute& a : attributes) {
    // The array remembers the buffer bound at this call, so vbo_ must be bound first; the offset
    // travels as a pointer.
    gl_.VertexAttribPointer(a.location, a.floats, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(a.offset));
    gl_.EnableVertexAttribArray(a.location);
  }
  gl_.BindVertexArray(0);
}

StreamVertices::~StreamVertices() {
  gl_.DeleteBuffers(1, &vbo_);
  gl_.DeleteVertexArrays(1, &vao_);
}

void StreamVertices::Upload(const void* data, std::size_t bytes) {
  gl_.BindVertexArray(vao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}

}  // namespace engine
