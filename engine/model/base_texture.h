// The base colour texture of a mesh made of a model file's primitives (flatten_model.h,
// engine/mesh/skinned_model.h). A mesh shows one texture: it has one when every primitive added
// shows the same image through texture coordinates of channel 0, and none otherwise (its
// primitives then show their colours alone, as a file without images does).
#pragma once

#include <memory>

#include "engine/mesh/mesh_texture.h"
#include "engine/model/model_file.h"

namespace engine {

class BaseTextureChoice {
 public:
  void Add(const ModelFile& model, const ModelPrimitive& primitive);
  // Null when the primitives show no image, or not all the same one.
  std::shared_ptr<const MeshTexture> Texture(const ModelFile& model) const;

 private:
  int image_ = -2;  // -2: no primitive yet; -1: one without an image
  bool mixed_ = false;
};

}  // namespace engine
