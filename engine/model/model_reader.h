// Reads glTF 2.0 model files, binary (.glb) or text (.gltf), into a ModelFile: meshes with
// positions, normals, vertex colours, texture coordinates, joints and weights; materials with
// their base colour, emissive light and textures; the images those show (still encoded); the
// node tree with names and local transforms; skins with joints and inverse bind matrices.
// The file's right-handed space is mirrored in z into the engine's (see model_mesh.h).
//
// Every fault -- a file cut short, an accessor or index out of range, a buffer or image that is
// missing, a position that is not a finite number, a joint index outside the skin, a node tree
// that is no tree -- throws one AssetError "FILE: what is wrong; what would fix it". Nothing
// else leaves the reader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/model/model_file.h"

namespace engine {

// The bytes of a resource a file names by a relative uri (an outside buffer or image), or none
// when there is no such resource.
using ModelResourceReader =
    std::function<std::optional<std::vector<std::uint8_t>>(const std::string& uri)>;

// Reads a file held in memory; `file` names it in errors.
ModelFile ReadModelFile(std::span<const std::uint8_t> bytes, const std::string& file,
                        const ModelResourceReader& resources);

// Reads the file at `path`, its resources from its own folder (a uri must be relative, with no
// "." or ".." in it); `file` names it in errors.
ModelFile ReadModelFileAt(const std::filesystem::path& path, const std::string& file);

}  // namespace engine
