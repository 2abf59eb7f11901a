// One static mesh of a model file for the renderer: every mesh of the file's scene (or of one
// node and the nodes under it, placed as if that node stood at the origin) in one sub-mesh, its
// vertices moved by their nodes' transforms, skinned meshes posed as they were bound, and each
// vertex's colour its own times its material's base colour; the base colour texture that all of
// its primitives show, if they show one (base_texture.h), still encoded.
#pragma once

#include <string_view>

#include "engine/mesh/mesh.h"
#include "engine/model/model_file.h"

namespace engine {

// An empty `node` takes the whole scene. Throws AssetError "FILE: ..." when no node has that
// name.
Mesh FlattenModel(const ModelFile& model, std::string_view node);

}  // namespace engine
