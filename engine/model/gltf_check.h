// What a glTF file must pass before its parser sees it: a .glb's header and chunks must fit the
// file, its JSON must be valid and at most kMaxJsonDepth levels deep (the parser walks "extras"
// by recursion), and it must need no extension this engine cannot read: compressed meshes
// (EXT_meshopt_compression, KHR_draco_mesh_compression) and quantised attributes
// (KHR_mesh_quantization) are refused, and so is any other extension the file lists as required.
// Every buffer view must lie inside the buffer it names.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// True when `bytes` start as a binary glTF (.glb) does.
bool IsBinaryGltf(std::span<const std::uint8_t> bytes);

// The JSON text of a glTF file: the whole of a .gltf, the first chunk of a .glb. Throws
// AssetError "FILE: ..." when a .glb's header or chunks do not fit.
std::string_view GltfJsonOf(std::span<const std::uint8_t> bytes, const std::string& file);

// Throws AssetError "FILE: what is wrong; what would fix it" for any fault above.
void CheckGltfBeforeParsing(std::span<const std::uint8_t> bytes, const std::string& file);

}  // namespace engine
