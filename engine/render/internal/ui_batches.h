// A frame's UI vertex data: pixel-space triangles with texture coordinates and colour, cut
// into batches of consecutive vertices that share one texture.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/vector.h"
#include "engine/render/internal/gl_functions.h"

namespace engine {

struct UiVertexData {
  float x, y, u, v, r, g, b, a;
};

struct UiBatch {
  GLuint texture;
  GLsizei first;  // vertex index
  GLsizei count;
};

class UiBatches {
 public:
  void Clear() {
    vertices_.clear();
    batches_.clear();
  }
  // Starts a new batch unless the last one has this texture.
  void Use(GLuint texture) {
    if (batches_.empty() || batches_.back().texture != texture)
      batches_.push_back({texture, static_cast<GLsizei>(vertices_.size()), 0});
  }
  // Adds a vertex to the last batch (Use comes first).
  void Add(const UiVertexData& v) {
    vertices_.push_back(v);
    ++batches_.back().count;
  }
  // Two triangles over the pixel rectangle from `lo` to `hi`, the whole texture on it.
  void AddQuad(GLuint texture, Vec2 lo, Vec2 hi, Color c);

  const std::vector<UiVertexData>& vertices() const { return vertices_; }
  const std::vector<UiBatch>& batches() const { return batches_; }

 private:
  std::vector<UiVertexData> vertices_;
  std::vector<UiBatch> batches_;
};

}  // namespace engine
