// One node of a model file's tree: its name, its place under its parent, and what it shows.
#pragma once

#include <string>
#include <vector>

#include "engine/math/matrix.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

struct ModelNode {
  std::string name;  // may be empty; names are not unique in every file
  int parent = -1;   // an index into ModelFile::nodes, or -1 for a root
  std::vector<int> children;
  int mesh = -1;  // an index into ModelFile::meshes, or -1
  int skin = -1;  // an index into ModelFile::skins, or -1: the mesh bends with that skin
  // The local transform, in the engine's space (a matrix in the file is taken apart into these).
  Vec3 translation;
  Quat rotation;
  Vec3 scale{1, 1, 1};

  Mat4 Local() const { return Mat4::TranslationRotationScale(translation, rotation, scale); }
};

}  // namespace engine
