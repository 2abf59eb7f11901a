/*
 * Turns sprite paths into GL textures on first request and answers later requests from a map.
 * Sprites with the same path share one texture, and the map may hold the white texture under many
 * paths, so the destructor skips it there and deletes it once at the end.
 */
#include "engine/render/internal/sprite_textures.h"

#include <stb/stb_image.h>

#include <exception>
#include <filesystem>
#include <optional>

#include "engine/assets/assets.h"
#include "engine/assets/sprite.h"
#include "engine/core/log.h"

namespace engine {

SpriteTextures::SpriteTextures(gl::Functions& gl, Assets& assets, Log& log)
    : gl_(gl), assets_(assets), log_(log) {
  gl_.GenTextures(1, &white_);
  gl_.BindTexture(GL_TEXTURE_2D, white_);
  const unsigned char white[4] = {255, 255, 255, 255};
  // The default minifying filter needs mipmaps; with level 0 alone the texture would be
  // incomplete.
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
}

SpriteTextures::~SpriteTextures() {
  for (auto& [path, t] : by_path_)
    if (t != white_) gl_.DeleteTextures(1, &t);
  gl_.DeleteTextures(1, &white_);
}

GLuint SpriteTextures::Get(const Sprite* sprite) {
  if (!sprite || sprite->path.empty()) return white_;
  auto it = by_path_.find(sprite->path);
  if (it != by_path_.end()) return it->second;
  GLuint tex = white_;
  std::optional<std::filesystem::path> file;
  try {
    // Tries the path with each ending, then as written; the extension check turns away a bare path
    // that names another kind of file.
    for (const char* ending : {".png", ".jpg", ""}) {
      auto f = assets_.Locate(sprite->path + ending);
      if (f && (f->extension() == ".png" || f->extension() == ".jpg")) {
        file = f;
        break;
      }
    }
  } catch (const std::exception&) {
  }
  if (file) {
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(file->c_str(), &w, &h, &channels, 4);
    if (pixels) {
      tex = gl::MakeRgbaTexture(gl_, w, h, pixels);
      stbi_image_free(pixels);
    } else {
      const char* why = stbi_failure_reason();
      log_.Warning("render: the image of sprite \"" + sprite->path + "\" (" + file->string() +
                   ") could not be read (" + (why ? why : "unknown reason") +
                   "); drawn plain: write it again as an 8-bit PNG or JPEG");
    }
  }
  // Failures are stored as white too, so the file search and the warning do not repeat.
  by_path_[sprite->path] = tex;
  return tex;
}

}  // namespace engine
