// A short fingerprint of the game's content: every file under the assets folder, by its path
// and bytes. Two builds with the same digest play a recorded run the same way.
#pragma once

#include <filesystem>
#include <string>

namespace app {

// 16 hex digits (FNV-1a, 64 bits, over the sorted relative paths and the files' bytes). Throws
// std::runtime_error naming a file that cannot be read.
std::string ContentDigest(const std::filesystem::path& assets_root);

}  // namespace app
