// A vertex array over one buffer of float attributes that a pass fills anew for each draw (the
// particles, the blob shadows, the UI): made with its layout, deleted with this object.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/render/internal/gl_functions.h"

namespace engine {

class StreamVertices {
 public:
  // One attribute: `floats` floats at `offset` bytes into each vertex of `stride` bytes.
  struct Attribute {
    GLuint location;
    GLint floats;
    std::size_t offset;
  };

  StreamVertices(gl::Functions& gl, GLsizei stride, std::initializer_list<Attribute> attributes);
  ~StreamVertices();
  StreamVertices(const StreamVertices&) = delete;
  StreamVertices& operator=(const StreamVertices&) = delete;

  // Binds the array and fills its buffer with `vertices`.
  template <class Vertex>
  void Upload(const std::vector<Vertex>& vertices) {
    Upload(vertices.data(), vertices.size() * sizeof(Vertex));
  }
  void Upload(const void* data, std::size_t bytes);

 private:
  gl::Functions& gl_;
  GLuint vao_ = 0, vbo_ = 0;
};

}  // namespace engine
