/*
 * Computes world-space boxes from the built-in shapes' local sizes, first for one renderer, then
 * merged over a subtree.
 */
#include "engine/effects/renderer_bounds.h"

#include <vector>

#include "engine/effects/mesh_renderer.h"
#include "engine/scene/node.h"

namespace engine {

Vec3 ShapeHalfExtents(PrimitiveShape shape) {
  switch (shape) {
    case PrimitiveShape::kBox:
    case PrimitiveShape::kSphere:
      return {0.5f, 0.5f, 0.5f};
    case PrimitiveShape::kCylinder:
    case PrimitiveShape::kCapsule:
      return {0.5f, 1.0f, 0.5f};
    case PrimitiveShape::kPlane:
      return {5.0f, 0.0f, 5.0f};
    case PrimitiveShape::kDisc:
      return {0.5f, 0.0f, 0.5f};
  }
  // Reached only by a number outside the enum, which gets the box's size.
  return {0.5f, 0.5f, 0.5f};
}

Bounds WorldBounds(const MeshRenderer& renderer) {
  Vec3 h = ShapeHalfExtents(renderer.shape());
  Bounds world;
  // All the corners are transformed because a rotation can push any of them outermost: a unit box
  // turned 45 degrees about y reaches about 0.707 in x, not 0.5.
  for (Vec3 corner : Bounds::FromMinMax(-h, h).Corners())
    world.Include(renderer.node().LocalToWorld(corner));
  return world;
}

Bounds WorldBoundsUnder(const Node& root) {
  std::vector<MeshRenderer*> renderers;
  root.GetAllInChildren(renderers);
  Bounds all;
  for (const MeshRenderer* r : renderers)
    if (r->is_active_and_enabled()) all.Include(WorldBounds(*r));
  return all;
}

}  // namespace engine
