// A model asset: a low-poly mesh built from parts (model_builder.h) written as JSON under
// assets/, with its part colours taken from a palette file or written out.
//
//   {"palette": "palettes/street",
//    "parts": [{"shape": "box", "center": [0, 0.2, 0], "size": [0.8, 0.4, 1],
//               "turn": [0, 0, 0], "color": "paint"},
//              {"shape": "cylinder", "center": [0, 0.45, 0], "size": [0.1, 0.1, 0.1],
//               "color": [0.2, 0.2, 0.2]}]}
//
// A palette file: {"colors": {"paint": [0.85, 0.2, 0.15], "metal": [0.6, 0.62, 0.66]}}.
// `center`, `size` and `turn` are optional (0, 1 and 0); `sides` (3 to 64, 8 when absent) is how
// many sides round shapes have. Every fault throws AssetError naming
// the file and the field ("parts[2].color").
//
// A mesh renderer with `"model": "models/street/cone"` shows the model's mesh in place of its
// shape, tinted by its material's colour (a white material shows the part colours as written).
#pragma once

#include <memory>
#include <string>

#include "engine/mesh/mesh.h"

namespace engine {

class Assets;

class Model {
 public:
  explicit Model(std::shared_ptr<const Mesh> mesh, Vec3 min, Vec3 max)
      : mesh_(std::move(mesh)), min_(min), max_(max) {}

  // Never changed once built, so the renderer uploads it once.
  const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
  // The box around the model's vertices, in its own space.
  Vec3 bounds_min() const { return min_; }
  Vec3 bounds_max() const { return max_; }

  // Reads `path` (and its palette) through `assets`.
  static std::shared_ptr<Model> FromAsset(Assets& assets, const std::string& path);
  // Reads model text; `file` names it in errors; a palette is read through `assets`.
  static std::shared_ptr<Model> Parse(const std::string& text, const std::string& file,
                                      Assets* assets);

 private:
  std::shared_ptr<const Mesh> mesh_;
  Vec3 min_, max_;
};

}  // namespace engine
