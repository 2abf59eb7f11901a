/*
 * Refuses a glTF file from its raw bytes and plain JSON, before the real parser runs.
 * CheckGltfBeforeParsing has GltfJsonOf check the container and find the JSON text, parses that
 * text into a document, and hands it to the extension and buffer view checks. The first fault
 * throws, so each step can rely on what the earlier ones established.
 */
#include "engine/model/gltf_check.h"

#include <array>
#include <cstring>

#include "engine/assets/asset_error.h"
#include "engine/core/json_text.h"

namespace engine {
namespace {

// The tags are written as little-endian words, so the first letter sits in the lowest byte: "g" is
// the 0x67 at the end.
constexpr std::uint32_t kGlbMagic = 0x46546C67;   // "glTF"
constexpr std::uint32_t kJsonChunk = 0x4E4F534A;  // "JSON"
constexpr std::uint32_t kBinChunk = 0x004E4942;   // "BIN\0"

// Puts the word together byte by byte, so neither alignment nor the machine's byte order matters.
// The caller must know that four bytes exist from `at`.
std::uint32_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

[[noreturn]] void Fail(const std::string& file, const std::string& what) {
  throw AssetError(file + ": " + what);
}

struct Unreadable {
  const char* name;
  const char* fix;
};
// These are refused even when the file only lists them as used. Any other extension is refused
// only when listed as required.
constexpr std::array<Unreadable, 3> kUnreadable{{
    {"EXT_meshopt_compression", "export it without mesh compression"},
    {"KHR_draco_mesh_compression", "export it without mesh compression"},
    {"KHR_mesh_quantization", "export it with float positions and normals (no quantisation)"},
}};

void CheckExtensions(const Json& doc, const std::string& file) {
  for (const char* list : {"extensionsRequired", "extensionsUsed"}) {
    auto it = doc.find(list);
    if (it == doc.end()) continue;
    if (!it->is_array()) Fail(file, std::string("\"") + list + "\" is not a list of names");
    for (const Json& name : *it) {
      if (!name.is_string())
        Fail(file, std::string("\"") + list + "\" holds a name that is no text");
      const std::string& n = name.get_ref<const std::string&>();
      for (const Unreadable& u : kUnreadable)
        if (n == u.name)
          Fail(file, "uses " + n + ", which the engine's model reader cannot read; " + u.fix);
      if (std::strcmp(list, "extensionsRequired") == 0)
        Fail(file, "requires the extension " + n +
                       ", which the engine's model reader does not know; export it without " + n);
    }
  }
}

// A whole number 0 or above at `key` of `object`, or `absent` when there is none (a value of
// another kind is the parser's to refuse).
std::uint64_t Count(const Json& object, const char* key, std::uint64_t absent) {
  // A negative or fractional number counts as absent too, since only unsigned values pass.
  auto it = object.find(key);
  if (it == object.end() || !it->is_number_unsigned()) return absent;
  return it->get<std::uint64_t>();
}

// Every buffer view lies inside its buffer: the parser hands an image's view to its loader
// without looking.
void CheckBufferViews(const Json& doc, const std::string& file) {
  auto views = doc.find("bufferViews");
  auto buffers = doc.find("buffers");
  if (views == doc.end() || !views->is_array()) return;
  for (std::size_t i = 0; i < views->size(); ++i) {
    const Json& view = (*views)[i];
    if (!view.is_object()) continue;
    // A missing buffer index becomes the largest 64-bit value, so the range test below refuses it
    // along with indices that are too high.
    const std::uint64_t buffer = Count(view, "buffer", ~std::uint64_t{0});
    if (buffers == doc.end() || !buffers->is_array() || buffer >= buffers->size() ||
        !(*buffers)[buffer].is_object())
      Fail(file, "buffer view " + std::to_string(i) + " names no buffer of the file");
    const std::uint64_t length = Count((*buffers)[buffer], "byteLength", 0);
    const std::uint64_t offset = Count(view, "byteOffset", 0);
    const std::uint64_t size = Count(view, "byteLength", 0);
    // Subtracting avoids the wrap that offset + size could have, and the first test keeps the
    // subtraction from going below zero. With 100 bytes, offset 60 and size 50, 50 exceeds the 40
    // left and the view is refused.
    if (offset > length || size > length - offset)
      Fail(file, "buffer view " + std::to_string(i) + " (" + std::to_string(size) +
                     " bytes from byte " + std::to_string(offset) +
                     ") runs past the end of buffer " + std::to_string(buffer) + " (" +
                     std::to_string(length) + " bytes); re-export the model");
  }
}

}  // namespace

bool IsBinaryGltf(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 4 && Word(bytes, 0) == kGlbMagic;
}

std::string_view GltfJsonOf(std::span<const std::uint8_t> bytes, const std::string& file) {
  const auto* chars = reinterpret_cast<const char*>(bytes.data());
  // Anything without the binary tag is taken as JSON text from its first byte; the JSON parser
  // then judges it.
  if (!IsBinaryGltf(bytes)) return {chars, bytes.size()};
  // 20 bytes are the 12-byte file header plus the 8-byte header of the first chunk, so the fixed
  // reads below stay inside the file.
  if (bytes.size() < 20) Fail(file, "the binary glTF header is cut short; the file is truncated");
  if (Word(bytes, 4) != 2)
    Fail(file, "binary glTF version " + std::to_string(Word(bytes, 4)) +
                   " is not 2; export it as glTF 2.0");
  // The declared length, not the size of `bytes`, bounds the chunks from here on; bytes after it
  // are ignored.
  const std::size_t length = Word(bytes, 8);
  if (length < 20)
    Fail(file, "the header says the file has " + std::to_string(length) +
                   " bytes, fewer than its header; the file is damaged");
  if (length > bytes.size())
    Fail(file, "the header says " + std::to_string(length) + " bytes but the file has " +
                   std::to_string(bytes.size()) + "; the file is truncated");
  const std::size_t json_length = Word(bytes, 12);
  if (Word(bytes, 16) != kJsonChunk) Fail(file, "the first chunk is not the JSON chunk");
  // The length is at least 20 by now, so the subtraction cannot wrap.
  if (json_length > length - 20)
    Fail(file, "the JSON chunk runs past the end of the file; the file is truncated");
  // The binary chunk is optional: ending exactly at `length` means there is none. With length 100
  // and 40 bytes of JSON, its header starts at 60 and its data may take up to 32 bytes.
  std::size_t at = 20 + json_length;
  if (at < length) {
    if (length - at < 8)
      Fail(file, "the binary chunk's header is cut short; the file is truncated");
    const std::size_t bin_length = Word(bytes, at);
    if (Word(bytes, at + 4) != kBinChunk) Fail(file, "the second chunk is not the binary chunk");
    if (bin_length > length - at - 8)
      Fail(file, "the binary chunk runs past the end of the file; the file is truncated");
  }
  // The view points into the caller's bytes without copying them, so it is valid only as long as
  // they are.
  return {chars + 20, json_length};
}

void CheckGltfBeforeParsing(std::span<const std::uint8_t> bytes, const std::string& file) {
  const std::string_view json = GltfJsonOf(bytes, file);
  const Json doc = ParseJsonTextAs<AssetError>(json, file + ": not valid glTF JSON: ");
  // Both checks look up members by key, so the top level must be an object first.
  if (!doc.is_object()) Fail(file, "the glTF JSON is not an object");
  CheckExtensions(doc, file);
  CheckBufferViews(doc, file);
}

}  // namespace engine
