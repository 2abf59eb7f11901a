// A model file's material and the images its textures show. Images stay encoded (PNG or JPEG
// bytes, as the file holds them): nothing decodes them until something draws them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/vector.h"

namespace engine {

struct ModelImage {
  std::string name;
  std::string mime_type;  // "image/png", "image/jpeg", or empty when the file names none
  std::vector<std::uint8_t> encoded;
};

// A texture a material shows: which image, read through which texture coordinate set.
struct ModelTextureRef {
  int image = -1;  // an index into ModelFile::images, or -1 for none
  int uv_set = 0;
};

struct ModelMaterial {
  std::string name;
  Color base_color{1, 1, 1, 1};  // multiplies the vertex colours and the base colour texture
  ModelTextureRef base_color_texture;
  Vec3 emissive;  // added light, 0 to 1 each
  ModelTextureRef emissive_texture;
  bool double_sided = false;
};

}  // namespace engine
