// Builds low-poly models from parts: boxes, cylinders, spheres and cones, each placed, sized,
// turned and coloured on its own, into one mesh with a colour per vertex and flat normals.
//
// A part's shape fills the unit cube before its size applies: a box of 1 x 1 x 1, a cylinder and
// a cone of diameter 1 and height 1 along y (the cone's tip at the top), a sphere of diameter 1.
// So a part's bounds are its size around its centre, turned.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/math/vector.h"
#include "engine/mesh/mesh.h"

namespace engine {

enum class ModelShape { kBox, kCylinder, kSphere, kCone };

struct ModelPart {
  ModelShape shape = ModelShape::kBox;
  Vec3 center;
  Vec3 size{1, 1, 1};
  Vec3 turn;  // Euler degrees, as node rotations
  Color color;
};

// The shape named "box", "cylinder", "sphere" or "cone"; false for any other name.
bool ModelShapeNamed(const std::string& name, ModelShape& shape);

class ModelBuilder {
 public:
  static constexpr int kMinSides = 3, kMaxSides = 64;

  // Round shapes get `sides` sides around (clamped to kMinSides to kMaxSides); a sphere has half
  // as many rings from pole to pole (at least two).
  explicit ModelBuilder(int sides = 8);

  void Add(const ModelPart& part);
  // The smallest box around every vertex added so far (both zero before any part).
  Vec3 bounds_min() const { return min_; }
  Vec3 bounds_max() const { return max_; }
  // The mesh of every part added, named `name`.
  Mesh Build(const std::string& name) const;

 private:
  // One flat face: its corners in order, fanned from the first into triangles that share the
  // face's vertices and its normal; degenerate triangles (a cone's tip, a sphere's pole) are
  // left out.
  void Face(const std::vector<Vec3>& corners, Color color);

  std::vector<Vec3> vertices_, normals_;
  std::vector<int> triangles_;
  std::vector<Vec3> corners_;  // scratch
  std::vector<int> added_;     // scratch: each corner's vertex, or -1
  std::vector<Color> colors_;
  Vec3 min_, max_;
  int sides_, rings_;
};

}  // namespace engine
