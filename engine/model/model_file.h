// Everything read from one model file (model_reader.h): meshes, materials, images, the node tree
// and skins, indexed as the file indexes them. Every index the reader hands out is in range, so
// a user of a ModelFile needs no checks of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/model/model_material.h"
#include "engine/model/model_mesh.h"
#include "engine/model/model_node.h"
#include "engine/model/model_skin.h"

namespace engine {

struct ModelFile {
  std::string file;  // the name errors give it
  std::vector<ModelMesh> meshes;
  std::vector<ModelMaterial> materials;
  std::vector<ModelImage> images;
  std::vector<ModelNode> nodes;
  std::vector<ModelSkin> skins;
  std::vector<int> roots;  // the nodes the file's scene shows, in its order

  // The first node named `name` in file order, or -1.
  int FindNode(std::string_view name) const {
    for (std::size_t i = 0; i < nodes.size(); ++i)
      if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
  }
};

}  // namespace engine
