// A mesh as a model file gives it: primitives, each with its own vertices, triangles and
// material. Everything is in the engine's space (x right, y up, z forward): the reader mirrors
// the file's z so that a model faces the way it faced where it was made, and turns each
// triangle's corner order with it, so that a triangle is wound as ModelBuilder winds its faces
// (counter-clockwise about the outward normal, in the engine's space).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/vector.h"

namespace engine {

// Up to four joints bend a vertex: indices into its skin's joint list, with a weight each.
inline constexpr int kJointsPerVertex = 4;
using JointIndices = std::array<std::uint16_t, kJointsPerVertex>;

struct ModelPrimitive {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;  // empty or one per position
  std::vector<Color> colors;  // empty (white) or one per position
  std::vector<Vec2> uv0;      // empty or one per position
  // Skinning: both empty, or one per position each; the weights of a vertex add up to 1 (or
  // are all 0 when the file gave none).
  std::vector<JointIndices> joints;
  std::vector<Vec4> weights;
  std::vector<std::uint32_t> indices;  // three per triangle, each below positions.size()
  int material = -1;                   // an index into ModelFile::materials, or -1 (white)
};

struct ModelMesh {
  std::string name;
  std::vector<ModelPrimitive> primitives;
};

}  // namespace engine
