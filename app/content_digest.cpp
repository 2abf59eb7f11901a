/*
 * Folds each file's relative path and then its bytes into one running hash. The paths are sorted
 * first because directory iteration has no fixed order.
 */
#include "app/content_digest.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace app {
namespace {

class Fnv1a {
 public:
  void Add(const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      // The cast keeps bytes above 127 from being sign-extended into the upper bits.
      hash_ ^= static_cast<unsigned char>(data[i]);
      hash_ *= 0x100000001b3ull;
    }
  }
  // The terminating zero is hashed too, so a path cannot run into the bytes that follow it.
  void Add(const std::string& text) { Add(text.data(), text.size() + 1); }  // with its end
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

}  // namespace

std::string ContentDigest(const std::filesystem::path& assets_root) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(assets_root))
    if (entry.is_regular_file())
      files.push_back(entry.path().lexically_relative(assets_root).generic_string());
  std::sort(files.begin(), files.end());
  Fnv1a hash;
  std::vector<char> buffer(1 << 16);
  for (const std::string& name : files) {
    hash.Add(name);
    std::ifstream in(assets_root / name, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + (assets_root / name).string());
    // The last read falls short and fails, yet `gcount` still holds its bytes: 70000 bytes arrive
    // as 65536 and 4464.
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
      hash.Add(buffer.data(), static_cast<std::size_t>(in.gcount()));
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash.value()));
  return text;
}

}  // namespace app
