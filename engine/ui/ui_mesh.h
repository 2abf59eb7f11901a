// The geometry a UI graphic hands to drawing: vertices in its node's local units around the
// pivot, and triangles as index triples.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/vector.h"

namespace engine {

struct UiVertex {
  Vec2 position;
  Color color;
  Vec2 uv;
};

class UiMesh {
 public:
  std::vector<UiVertex> vertices;
  std::vector<std::uint32_t> indices;

  void Clear() {
    vertices.clear();
    indices.clear();
  }
  std::uint32_t AddVertex(Vec2 position, Color color, Vec2 uv) {
    vertices.push_back({position, color, uv});
    return static_cast<std::uint32_t>(vertices.size() - 1);
  }
  void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.insert(indices.end(), {a, b, c});
  }
  // Two triangles over the rectangle from `lo` to `hi`.
  void AddQuad(Vec2 lo, Vec2 hi, Color color, Vec2 uv_lo = {0, 0}, Vec2 uv_hi = {1, 1}) {
    std::uint32_t a = AddVertex(lo, color, uv_lo);
    std::uint32_t b = AddVertex({lo.x, hi.y}, color, {uv_lo.x, uv_hi.y});
    std::uint32_t c = AddVertex(hi, color, uv_hi);
    std::uint32_t d = AddVertex({hi.x, lo.y}, color, {uv_hi.x, uv_lo.y});
    AddTriangle(a, b, c);
    AddTriangle(c, d, a);
  }
  std::size_t triangle_count() const { return indices.size() / 3; }
};

}  // namespace engine
