/*
 * Turns a mesh's encoded image into a GL texture and caches the id under the texture's name. A
 * cached name returns at once; a new one is decoded, uploaded and stored until the destructor
 * deletes it.
 */
#include "engine/render/internal/mesh_textures.h"

#include <stb/stb_image.h>

#include <climits>

#include "engine/core/log.h"
#include "engine/mesh/mesh_texture.h"

namespace engine {

MeshTextures::~MeshTextures() {
  for (auto& entry : by_name_)
    if (entry.second) gl_.DeleteTextures(1, &entry.second);
}

GLuint MeshTextures::Get(const MeshTexture& texture) {
  auto found = by_name_.find(texture.name);
  if (found != by_name_.end()) return found->second;
  GLuint id = 0;
  int width = 0, height = 0, channels = 0;
  unsigned char* pixels = nullptr;
  // stb takes the length as an int, so a larger size must not reach the cast.
  if (!texture.encoded.empty() && texture.encoded.size() <= static_cast<std::size_t>(INT_MAX))
    pixels = stbi_load_from_memory(texture.encoded.data(), static_cast<int>(texture.encoded.size()),
                                   &width, &height, &channels, 4);
  if (pixels) {
    id = gl::MakeRgbaTexture(gl_, width, height, pixels);
    stbi_image_free(pixels);
    // These calls act on the bound texture, so they rely on MakeRgbaTexture leaving the new one
    // bound.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    gl_.GenerateMipmap(GL_TEXTURE_2D);
    gl_.BindTexture(GL_TEXTURE_2D, 0);
  } else {
    const char* why = texture.encoded.empty() ? "it holds no bytes" : stbi_failure_reason();
    log_.Error("render: " + texture.name + " could not be decoded (" +
               (why ? why : "unknown reason") +
               "); its mesh is drawn without it: write the image again as an 8-bit PNG or JPEG");
  }
  // A failure is stored as 0, so it is neither decoded nor logged again.
  by_name_.emplace(texture.name, id);
  return id;
}

}  // namespace engine
