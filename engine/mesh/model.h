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
// A model may also be a glTF 2.0 file (engine/model/model_reader.h), named with its ending:
// `"models/street/car.glb"` (or ".gltf") shows every mesh of the file's scene, and
// `"models/street/car.glb#Wheel"` only the node named "Wheel" and the nodes under it, as if that
// node stood at the origin. Such a model is only found when content names it; the file is read
// when its mesh or bounds are first asked for (the first draw), so a run that draws nothing
// reads no model's vertex data. A file that cannot be read then logs one error naming the file
// and what is wrong ("model: models/street/car.glb: ...") and shows nothing.
//
// A mesh renderer with `"model": "models/street/cone"` shows the model's mesh in place of its
// shape, tinted by its material's colour (a white material shows the part colours as written).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/mesh/mesh.h"

namespace engine {

class Assets;
class Log;

class Model {
 public:
  explicit Model(std::shared_ptr<const Mesh> mesh, Vec3 min, Vec3 max)
      : mesh_(std::move(mesh)), min_(min), max_(max), loaded_(true) {}
  // A model made by `load` when first asked for: `load` throws AssetError naming the file when
  // it cannot, and the error goes to `log` (which must outlive the model).
  Model(std::function<Mesh()> load, Log& log) : load_(std::move(load)), log_(&log) {}

  // Never changed once built, so the renderer uploads it once. Empty when loading failed.
  const std::shared_ptr<const Mesh>& mesh() const;
  // The box around the model's vertices, in its own space.
  Vec3 bounds_min() const;
  Vec3 bounds_max() const;
  // Whether the mesh is there yet (always, but for a file not drawn so far).
  bool loaded() const { return loaded_; }
  // Why loading failed, or empty.
  const std::string& load_error() const { return error_; }

  // Reads `path` (and its palette) through `assets`; a path ending in ".glb" or ".gltf" (with
  // an optional "#node") only locates the file, which is read on first use.
  static std::shared_ptr<Model> FromAsset(Assets& assets, const std::string& path);
  // Reads model text; `file` names it in errors; a palette is read through `assets`.
  static std::shared_ptr<Model> Parse(const std::string& text, const std::string& file,
                                      Assets* assets);

 private:
  void Load() const;

  // Filled in on first use for a model read from a file; the renderer is the only user then,
  // on one thread.
  mutable std::shared_ptr<const Mesh> mesh_;
  mutable Vec3 min_, max_;
  mutable bool loaded_ = false;
  mutable std::string error_;
  std::function<Mesh()> load_;
  Log* log_ = nullptr;
};

}  // namespace engine
