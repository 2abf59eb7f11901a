/*
 * Turns a collider into a Bullet collision shape and keeps it, with the buffers it reads, in a
 * holder owned by the node's record. The caller gets a bare pointer that lasts as long as the
 * record keeps that holder. MakeShape builds the shape itself, MakeCompound adds an empty parent,
 * and PlacedShape uses both to apply the centre and the node's scale. A refused collider returns
 * null before its holder reaches the record.
 */
#include "engine/physics/internal/shape_building.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/internal/conversions.h"
#include "engine/physics/internal/warning.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/triangle_mesh_shapes.h"

namespace engine::physics_detail {

btCollisionShape* MakeShape(NodeRec& rec, Collider& c, bool bake_scale, Log& log,
                            std::unique_ptr<ShapeHolder>* spare) {
  std::unique_ptr<ShapeHolder> holder;
  // Declared after holder, so an early return destroys this shape first, while the buffers it
  // reads still exist.
  std::unique_ptr<btCollisionShape> old_shape;  // a spare's, to be used again if it fits
  if (spare && *spare && c.kind() == Collider::Kind::kMesh) {
    // Taking the holder leaves *spare empty, even if the mesh is then refused. For other kinds of
    // collider the spare is left alone.
    holder = std::move(*spare);
    old_shape = std::move(holder->shape);
    // clear() keeps the capacity, so a mesh of similar size is copied without allocating again.
    holder->vertices.clear();
    holder->indices.clear();
    holder->triangles.reset();
    holder->how.reset();
    holder->outline.reset();
  } else {
    holder = std::make_unique<ShapeHolder>();
  }
  switch (c.kind()) {
    case Collider::Kind::kBox: {
      Vec3 s = static_cast<BoxCollider&>(c).size();
      if (!Finite(s)) {
        Warn(log, c.node(), "box size is not a finite number; the collider is left out");
        return nullptr;
      }
      // btBoxShape takes half extents: a size of (2, -4, 6) gives (1, 2, 3).
      holder->shape = std::make_unique<btBoxShape>(
          btVector3(std::abs(s.x), std::abs(s.y), std::abs(s.z)) * 0.5f);
      break;
    }
    case Collider::Kind::kSphere: {
      float r = static_cast<SphereCollider&>(c).radius();
      if (!std::isfinite(r)) {
        Warn(log, c.node(), "sphere radius is not a finite number; the collider is left out");
        return nullptr;
      }
      holder->shape = std::make_unique<btSphereShape>(std::abs(r));
      break;
    }
    case Collider::Kind::kCapsule: {
      auto& cap = static_cast<CapsuleCollider&>(c);
      float r = std::abs(cap.radius()), h = std::abs(cap.height());
      if (!std::isfinite(r) || !std::isfinite(h)) {
        Warn(log, c.node(), "capsule size is not a finite number; the collider is left out");
        return nullptr;
      }
      // Bullet's capsule height leaves out the two caps. Height 2 with radius 0.5 gives a middle
      // of 1; height 0.5 with the same radius would give -0.5, so it becomes 0 and the shape is a
      // plain ball.
      float mid = std::max(0.0f, h - 2 * r);
      if (cap.direction() == 0)
        holder->shape = std::make_unique<btCapsuleShapeX>(r, mid);
      else if (cap.direction() == 2)
        holder->shape = std::make_unique<btCapsuleShapeZ>(r, mid);
      else
        holder->shape = std::make_unique<btCapsuleShape>(r, mid);
      break;
    }
    case Collider::Kind::kMesh: {
      const auto& mesh = static_cast<MeshCollider&>(c).shared_mesh();
      if (!mesh || mesh->empty()) return nullptr;  // touches nothing
      Vec3 scale = bake_scale ? rec.scale : Vec3::One();
      Vec3 center = c.center();
      holder->vertices.reserve(mesh->vertices.size() * 3);
      for (Vec3 v : mesh->vertices) {
        // The centre is added before scaling, so the offset scales too: vertex 1, centre 2 and
        // scale 3 give 9.
        Vec3 p = (v + center).Scaled(scale);
        if (!Finite(p)) {
          Warn(log, c.node(),
               "mesh has a vertex that is not a finite number; the collider is left out");
          return nullptr;
        }
        holder->vertices.insert(holder->vertices.end(), {p.x, p.y, p.z});
      }
      for (std::size_t s = 0; s < mesh->sub_mesh_count(); ++s) {
        const auto& t = mesh->triangles(s);
        holder->indices.insert(holder->indices.end(), t.begin(), t.end());
      }
      if (holder->indices.size() / 3 <= kSmallMeshTriangles) {
        // Its triangles and border are worked out when something first touches it.
        if (old_shape && old_shape->getShapeType() == kSmallMeshShapeType) {
          static_cast<SmallMeshShape&>(*old_shape).Reread();  // it reads this holder's buffers
          holder->shape = std::move(old_shape);
        } else {
          holder->shape =
              std::make_unique<SmallMeshShape>(holder->vertices, holder->indices, holder->how);
        }
        break;
      }
      // Bullet keeps these pointers and copies nothing, so both vectors must stay unresized for as
      // long as the shape is in use.
      holder->triangles = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(holder->indices.size() / 3), holder->indices.data(),
          static_cast<int>(3 * sizeof(int)), static_cast<int>(mesh->vertices.size()),
          holder->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
      holder->shape = std::make_unique<TreeMeshShape>(holder->triangles.get(), false);
      break;
    }
  }
  // Read before the move below empties holder. The shape and its buffers stay where they are,
  // since just the owning pointer moves.
  btCollisionShape* shape = holder->shape.get();
  rec.shapes.push_back(std::move(holder));
  return shape;
}

btCompoundShape* MakeCompound(NodeRec& rec) {
  auto holder = std::make_unique<ShapeHolder>();
  // False turns off the compound's own box tree over its children. The compound does not own them
  // either: their holders in the record do.
  holder->shape = std::make_unique<btCompoundShape>(false);
  auto* compound = static_cast<btCompoundShape*>(holder->shape.get());
  rec.shapes.push_back(std::move(holder));
  return compound;
}

btCollisionShape* PlacedShape(NodeRec& rec, Collider& c, Log& log) {
  bool mesh = c.kind() == Collider::Kind::kMesh;
  btCollisionShape* shape = MakeShape(rec, c, true, log);
  // A mesh already has its centre and scale in its vertices, so wrapping or scaling it here would
  // apply them twice.
  if (!shape || mesh) return shape;
  if (c.center() == Vec3{}) {
    shape->setLocalScaling(ToBt(rec.scale));
    return shape;
  }
  btCompoundShape* wrap = MakeCompound(rec);
  wrap->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(c.center())), shape);
  // Scaling comes after the child is added, because Bullet applies it to the children present at
  // the time, to their offsets as well as their shapes.
  wrap->setLocalScaling(ToBt(rec.scale));
  return wrap;
}

}  // namespace engine::physics_detail
