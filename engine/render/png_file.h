// Writing pictures as PNG files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

// Writes `rgba` (width x height pixels, 4 bytes each, the top row first) to `path`. The file
// appears whole or not at all: it is written beside its place and then moved there. Throws
// std::runtime_error naming the path when the sizes do not match or the file cannot be written.
void WritePng(const std::filesystem::path& path, int width, int height,
              const std::vector<std::uint8_t>& rgba);

}  // namespace engine
