// A static mesh collider's new mesh, swapped into its object in place. Only the bodies at or
// over the part of a flat mesh that changed (ChangedRegion) are woken and have their contacts
// flushed: a ground whose hole moves keeps the rest of its bodies asleep. Where the mesh
// changed is only looked for when some body's box meets the object's: with none, there is
// nothing to wake, and the new shape's triangles wait for the first body that reaches them;
// with some, a box around the edges that can have changed (ChangedRegion::Bound) tells first
// whether any of them is near the change.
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
  // Appended to rec.shapes, in the holder the last swap took out of use.
  btCollisionShape* shape = MakeShape(rec, c, true, runtime.log(), &spare_shape);
  if (!shape) return false;  // an empty mesh: the object goes, through a full build

  using physics_detail::SleepKeeper;
  if (SleepKeeper::AnyTouching(pairs(), o)) {
    physics_detail::ShapeHolder& before = *rec.shapes[old_index];
    physics_detail::ShapeHolder& after = *rec.shapes.back();
    // Bodies on the ground but clear of where it can have changed (away from a moved hole's
    // rim) rest as they were: the search for the change is spared.
    btVector3 lo, hi;
    bool clear = changed.Bound(before, after, o.getWorldTransform(), lo, hi) &&
                 !SleepKeeper::AnyTouchingIn(pairs(), o, lo, hi);
    if (!clear) {
      bool known = changed.Find(before, after, o.getWorldTransform());
      sleep_keeper.FlushContacts(pairs(), o, known ? &changed : nullptr);
    }
  }
  o.setCollisionShape(shape);
  // The broadphase is told only of a box that changed (not of a hole moved inside the border):
  // the box as the world works it out for a static object, against the one it holds.
  btVector3 lo, hi;
  shape->getAabb(o.getWorldTransform(), lo, hi);
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                            gContactBreakingThreshold);
  const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
  if (!proxy || proxy->m_aabbMin != lo - threshold || proxy->m_aabbMax != hi + threshold)
    world.updateSingleAabb(&o);
  // The old shape is out of use: its holder is the next swap's.
  spare_shape = std::move(rec.shapes[old_index]);
  rec.shapes.erase(rec.shapes.begin() + static_cast<std::ptrdiff_t>(old_index));
  return true;
}

}  // namespace engine
