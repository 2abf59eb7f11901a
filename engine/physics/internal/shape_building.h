// Collision shapes from colliders: boxes, spheres and capsules as the library's shapes, meshes
// as SmallMeshShape or TreeMeshShape. Each shape made is kept in the record it is made for,
// with the triangle data it reads.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>

#include "engine/physics/internal/records.h"

namespace engine {
class Collider;
class Log;
}  // namespace engine

namespace engine::physics_detail {

// The shape of `c` at the node's origin, unscaled, except that a mesh's vertices get the
// record's scale when `bake_scale` is set (a mesh is never scaled afterwards). Null, with a
// warning in `log` naming the node and the fault, for a size that is not a finite number; null
// without one for an empty mesh, which touches nothing.
// A mesh's shape is made in `*spare` when one is given (the holder of a shape taken out of
// use, as a swapped mesh leaves it): its buffers, and a small mesh shape, are used again.
btCollisionShape* MakeShape(NodeRec& rec, Collider& c, bool bake_scale, Log& log,
                            std::unique_ptr<ShapeHolder>* spare = nullptr);

// An empty compound shape.
btCompoundShape* MakeCompound(NodeRec& rec);

// The shape of one collider placed at its centre and scaled with its node.
btCollisionShape* PlacedShape(NodeRec& rec, Collider& c, Log& log);

}  // namespace engine::physics_detail
