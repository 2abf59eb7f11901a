/*
 * Reduces the images of a mesh's primitives to one shared texture or none; Texture's answer holds
 * for the primitives added so far, so it is asked for after the last Add.
 */
#include "engine/model/base_texture.h"

#include <string>

namespace engine {

void BaseTextureChoice::Add(const ModelFile& model, const ModelPrimitive& primitive) {
  int image = -1;
  if (primitive.material >= 0 && !primitive.uv0.empty()) {
    const ModelTextureRef& t =
        model.materials[static_cast<std::size_t>(primitive.material)].base_color_texture;
    if (t.uv_set == 0) image = t.image;
  }
  // The first primitive cannot conflict. Images 3, 3, -1 set mixed_ at the third, and nothing
  // clears it.
  if (image_ != -2 && image_ != image) mixed_ = true;
  image_ = image;
}

std::shared_ptr<const MeshTexture> BaseTextureChoice::Texture(const ModelFile& model) const {
  if (mixed_ || image_ < 0) return nullptr;
  const ModelImage& image = model.images[static_cast<std::size_t>(image_)];
  auto texture = std::make_shared<MeshTexture>();
  texture->name = model.file + ": image " + std::to_string(image_);
  if (!image.name.empty()) texture->name += " \"" + image.name + "\"";
  texture->encoded = image.encoded;
  return texture;
}

}  // namespace engine
