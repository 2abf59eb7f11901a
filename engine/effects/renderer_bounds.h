// Where a renderer's shape lies in the world: the axis-aligned box around its built-in shape
// (engine/README.md: Built-in shapes) placed by its node's transform, and the box around every
// renderer of a subtree. Cameras use it to frame what they must show.
#pragma once

#include "engine/effects/primitive_shape.h"
#include "engine/math/bounds.h"

namespace engine {

class MeshRenderer;
class Node;

// Half the size of a built-in shape along its own axes (a plane or a disc is flat in y).
Vec3 ShapeHalfExtents(PrimitiveShape shape);

// The world box around `renderer`'s shape on its node.
Bounds WorldBounds(const MeshRenderer& renderer);

// The world box around the shapes of every enabled renderer on active nodes of `root`'s
// subtree, `root` included; empty when there is none.
Bounds WorldBoundsUnder(const Node& root);

}  // namespace engine
