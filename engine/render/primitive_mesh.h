// The meshes of the built-in shapes, centred on their node, with outward normals:
//   box       1 x 1 x 1
//   sphere    diameter 1
//   cylinder  radius 0.5, height 2 (along y), capped
//   capsule   radius 0.5, height 2 overall (along y)
//   plane     10 x 10 in x and z, facing up (+y)
//   disc      radius 0.5 in x and z, facing up (+y)
#pragma once

#include "engine/effects/primitive_shape.h"
#include "engine/mesh/mesh.h"

namespace engine {

Mesh BuildPrimitiveMesh(PrimitiveShape shape);

}  // namespace engine
