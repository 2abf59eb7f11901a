// A skin: the nodes that bend a mesh (its joints) and, for each, the matrix that takes a vertex
// from the mesh's space into that joint's space at the pose the mesh was bound in. A vertex's
// JointIndices index `joints`.
#pragma once

#include <string>
#include <vector>

#include "engine/math/matrix.h"

namespace engine {

struct ModelSkin {
  std::string name;
  std::vector<int> joints;          // indices into ModelFile::nodes
  std::vector<Mat4> inverse_binds;  // one per joint (identity where the file gives none)
  int skeleton = -1;                // the common root the file names, or -1
};

}  // namespace engine
