/*
 * Checks the buffer against the stated size, encodes it into a ".part" file beside the target and
 * renames that over the target, removing the part file if either step fails.
 */
#include "engine/render/png_file.h"

#include <stb/stb_image_write.h>

#include <stdexcept>
#include <string>
#include <system_error>

#include "engine/core/output_file.h"

namespace engine {

void WritePng(const std::filesystem::path& path, int width, int height,
              const std::vector<std::uint8_t>& rgba) {
  // The signs are tested first because a negative int would convert to a huge size_t; converting
  // before multiplying keeps large pictures from overflowing int.
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    throw std::runtime_error("picture for " + path.string() + " has the wrong size");
  // A symbolic link is written through: the picture takes its target's place.
  const std::filesystem::path target = WriteTarget(path);
  std::filesystem::path part = target;
  part += ".part";
  if (!stbi_write_png(part.c_str(), width, height, 4, rgba.data(), width * 4)) {
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    throw std::runtime_error("cannot write " + path.string());
  }
  std::error_code ec;
  std::filesystem::rename(part, target, ec);
  if (ec) {
    std::filesystem::remove(part, ec);
    throw std::runtime_error("cannot write " + path.string() + ": " + ec.message());
  }
}

}  // namespace engine
