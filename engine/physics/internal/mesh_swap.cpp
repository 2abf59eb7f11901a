// A static mesh collider's new mesh, swapped into its object in place. Only the bodies at or
// over the part of a flat mesh that changed (ChangedRegion) are woken and have their contacts
// flushed: a ground whose hole moves keeps the rest of its bodies asleep.
#include <cstddef>

#include "engine/physics/collider.h"
#include "engine/physics/internal/shape_building.h"
#include "engine/physics/internal/world_impl.h"
#include "engine/physics/triangle_mesh_shapes.h"

namespace engine {

using physics_detail::kSmallMeshShapeType;

bool PhysicsWorld::Impl::SwapMesh(NodeRec& rec, Collider& c) {
  if (c.kind() != Collider::Kind::kMesh || rec.body) return false;
  physics_detail::Piece* piece = nullptr;
  for (auto& p : rec.pieces)
    if (p.info->colliders.front() == &c) piece = &p;
  if (!piece) return false;
  btCollisionObject& o = *piece->object;
  btCollisionShape* old_shape = o.getCollisionShape();
  int type = old_shape->getShapeType();
  if (type != TRIANGLE_MESH_SHAPE_PROXYTYPE && type != kSmallMeshShapeType) return false;
  std::size_t old_index = rec.shapes.size();
  for (std::size_t i = 0; i < rec.shapes.size(); ++i)
    if (rec.shapes[i]->shape.get() == old_shape) old_index = i;
  if (old_index == rec.shapes.size()) return false;
  btCollisionShape* shape = MakeShape(rec, c, true, runtime.log());  // appended to rec.shapes
  if (!shape) return false;  // an empty mesh: the object goes, through a full build

  bool known = changed.Find(*rec.shapes[old_index], *rec.shapes.back(), o.getWorldTransform());
  sleep_keeper.FlushContacts(pairs(), o, known ? &changed : nullptr);
  o.setCollisionShape(shape);
  world.updateSingleAabb(&o);
  rec.shapes.erase(rec.shapes.begin() + static_cast<std::ptrdiff_t>(old_index));
  return true;
}

}  // namespace engine
