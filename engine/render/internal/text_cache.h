// The text labels' pictures: each distinct text, pixel size, wrap width and line alignment is
// drawn once in white through the font library into a texture and kept while it is in use
// (textures unused for a few seconds are let go). Part of the renderer; its textures are GL
// texture names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Log;
namespace gl {
struct Functions;
}

struct TextImage {
  unsigned texture = 0;
  int width = 0;
  int height = 0;
};

enum class TextLineAlign { kLeft = 0, kCenter = 1, kRight = 2 };

class TextCache {
 public:
  // Finds the fonts; logs one error when there is none (text then stays blank).
  TextCache(gl::Functions& gl, Log& log);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  bool has_font() const;
  // Whether the font has a glyph of its own for every character of `text` (UTF-8).
  bool Covers(const std::string& text);
  // The picture of `text` (UTF-8) at `pixel_size`, broken into lines at `wrap_width` pixels
  // (0: only at line breaks); null for an empty text or without a font.
  const TextImage* Get(const std::string& text, int pixel_size, int wrap_width,
                       TextLineAlign align);
  // Ends a frame: lets go of pictures no frame has used for a while.
  void EndFrame();
  std::size_t size() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
