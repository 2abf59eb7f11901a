// The pictures of UI sprites as GL textures, one per sprite asset path, read once from the
// asset's PNG or JPEG file; a sprite without a picture file (or none at all) draws with a
// plain white texture, so its colour alone shows.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/render/internal/gl_functions.h"

namespace engine {

class Assets;
class Log;
struct Sprite;

class SpriteTextures {
 public:
  SpriteTextures(gl::Functions& gl, Assets& assets, Log& log);
  ~SpriteTextures();
  SpriteTextures(const SpriteTextures&) = delete;
  SpriteTextures& operator=(const SpriteTextures&) = delete;

  GLuint white() const { return white_; }
  // The texture of `sprite`'s picture; white() for none. A file that cannot be read logs one
  // warning and stays white.
  GLuint Get(const Sprite* sprite);

 private:
  gl::Functions& gl_;
  Assets& assets_;
  Log& log_;
  GLuint white_ = 0;
  std::unordered_map<std::string, GLuint> by_path_;
};

}  // namespace engine
