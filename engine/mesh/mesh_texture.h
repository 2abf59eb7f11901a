// A texture a mesh shows over its texture coordinates (channel 0): an image kept encoded as its
// file holds it (PNG or JPEG bytes), so that nothing decodes it until something draws it. The
// renderer decodes and uploads each image once, by its name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct MeshTexture {
  // Names the image in errors and tells images apart: "models/figure.glb: image \"skin\"".
  std::string name;
  std::vector<std::uint8_t> encoded;
};

}  // namespace engine
