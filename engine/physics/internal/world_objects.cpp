// A node's simulated objects, made from its record: one rigid body for a node with a body
// (its solid colliders as its shape), and one static object per collider that stands on its
// own (every collider of a node without a body, and every trigger).
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/internal/conversions.h"
#include "engine/physics/internal/shape_building.h"
#include "engine/physics/internal/world_impl.h"
#include "engine/physics/rigid_body.h"

namespace engine {

using physics_detail::Finite;
using physics_detail::FromBt;
using physics_detail::MakeCompound;
using physics_detail::MakeShape;
using physics_detail::ObjInfo;
using physics_detail::Piece;
using physics_detail::PlacedShape;
using physics_detail::SleepKeeper;
using physics_detail::ToBt;

// Takes the node's objects apart in a fixed order: wake neighbours, remove from the world, free
// the object, and free the shapes last because the objects point to them. It does nothing harmful
// on a record with no objects, so Build can call it first every time.
void PhysicsWorld::Impl::Tear(NodeRec& rec) {
  if (rec.rigid) {
    // Saved so that a rebuild does not stop a moving body: Build gives this velocity to the new
    // one.
    if (rec.body && !rec.body->is_kinematic())
      rec.body->velocity_ = FromBt(rec.rigid->getLinearVelocity());
    // Must come before removal, which drops the pairs that show who is touching.
    SleepKeeper::WakeTouching(pairs(), *rec.rigid);
    world.removeRigidBody(rec.rigid.get());
    rec.rigid.reset();
    rec.rigid_info.reset();
  }
  for (auto& p : rec.pieces) {
    SleepKeeper::WakeTouching(pairs(), *p.object);
    world.removeCollisionObject(p.object.get());
    trigger_objects -= p.info->trigger ? 1 : 0;
  }
  rec.pieces.clear();
  rec.shapes.clear();
}

// The record is gone after a successful drop, so the caller must not use rec again.
void PhysicsWorld::Impl::DropIfEmpty(NodeRec& rec) {
  if (rec.body || !rec.colliders.empty()) return;
  Tear(rec);
  records.Erase(rec);  // frees rec
}

// Rebuilds everything from nothing: pose and scale are read and checked, then the rigid body is
// made from the solid colliders, then one static object for each collider that stands alone.
// Values that are not finite are replaced before they can reach Bullet.
void PhysicsWorld::Impl::Build(NodeRec& rec) {
  Tear(rec);
  Node& node = *rec.node;
  Vec3 position = node.position();
  Quat rotation = node.rotation();
  if (!Finite(position) || !Finite(rotation)) {
    Warn(node, "refused a position or rotation that is not a finite number");
    // A record built before still has its last good pose, and the node is put back there. On a
    // first build there is none, so defaults are used.
    if (!rec.built) rec.position = {}, rec.rotation = {};
    node.SetPosition(rec.position);
    node.SetRotation(rec.rotation);
  } else {
    rec.position = position;
    rec.rotation = rotation;
  }
  // seen_scale keeps what the node reported even when it is refused, while scale keeps the last
  // usable value.
  rec.seen_scale = node.lossy_scale();
  if (Finite(rec.seen_scale)) {
    rec.scale = rec.seen_scale;
  } else {
    Warn(node, "refused a scale that is not a finite number");
    if (!rec.built) rec.scale = Vec3::One();
  }
  rec.layer = node.layer();
  rec.built = true;
  rec.NoteLocalPose();
  btTransform pose = rec.Pose();
  Log& log = runtime.log();

  // The broadphase has room for a fixed number of objects; past it a node is left out, with one
  // warning until it gets in.
  const bool was_left_out = rec.left_out;
  rec.left_out = false;
  // Asked before each object is added: with 4094 in the world one more fits, with 4095 none does.
  // The warning is skipped if the last build was left out or this one has already warned.
  auto room = [&] {
    if (world.getNumCollisionObjects() < static_cast<int>(kMaxObjects)) return true;
    if (!was_left_out && !rec.left_out)
      Warn(node, "the physics world already holds its " + std::to_string(kMaxObjects) +
                     " objects; this node is left out of the simulation (destroy objects that "
                     "are no longer needed)");
    rec.left_out = true;
    return false;
  };

  if (rec.body && room()) {
    RigidBody& b = *rec.body;
    auto info = std::make_unique<ObjInfo>();
    info->rec = &rec;
    std::vector<Collider*> solid;
    for (Collider* c : rec.colliders)
      if (!c->is_trigger()) solid.push_back(c);
    btCollisionShape* shape = nullptr;
    // One solid collider with no offset can be the body's shape directly, with no compound around
    // it.
    if (solid.size() == 1 && solid[0]->center() == Vec3{}) {
      shape = MakeShape(rec, *solid[0], solid[0]->kind() == Collider::Kind::kMesh, log);
      if (shape) {
        if (solid[0]->kind() != Collider::Kind::kMesh) shape->setLocalScaling(ToBt(rec.scale));
        info->colliders.push_back(solid[0]);
      }
    }
    if (!shape) {
      btCompoundShape* compound = MakeCompound(rec);
      for (Collider* c : solid) {
        // Child and collider are added together, so child i belongs to colliders[i] even when a
        // refused shape is skipped.
        if (btCollisionShape* child = MakeShape(rec, *c, false, log)) {
          compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(c->center())),
                                  child);
          info->colliders.push_back(c);
        }
      }
      // Done after the loop, as a child added later would miss the scaling.
      compound->setLocalScaling(ToBt(rec.scale));
      shape = compound;
    }
    bool kinematic = b.is_kinematic();
    float mass = b.mass();
    // Written as a negated test so that NaN fails it too: 0, -2, NaN and infinity all become 1.
    if (!kinematic && !(mass > 0 && std::isfinite(mass))) {
      Warn(node,
           "rigid body mass " + std::to_string(mass) + " is not a positive number; 1 is used");
      mass = 1;
    }
    // Bullet treats mass 0 as a body that forces cannot move.
    if (kinematic) mass = 0;
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
      if (!info->colliders.empty())
        shape->calculateLocalInertia(mass, inertia);
      else
        inertia = btVector3(1, 1, 1) * (mass * 0.1f);
    }
    btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
    ci.m_startWorldTransform = pose;
    ci.m_linearDamping = std::clamp(b.drag(), 0.0f, 1.0f);
    ci.m_angularDamping = std::clamp(b.angular_drag(), 0.0f, 1.0f);
    rec.rigid = std::make_unique<btRigidBody>(ci);
    btRigidBody& rb = *rec.rigid;
    if (kinematic) {
      // Set before the body is added, because addRigidBody picks its collision group from these
      // flags.
      rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      rb.setActivationState(DISABLE_DEACTIVATION);
    }
    // addRigidBody would otherwise give the body the world's gravity.
    if (!b.use_gravity() || kinematic) rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setLinearFactor(btVector3(b.position_locked(0) ? 0 : 1, b.position_locked(1) ? 0 : 1,
                                 b.position_locked(2) ? 0 : 1));
    rb.setAngularFactor(btVector3(b.rotation_locked(0) ? 0 : 1, b.rotation_locked(1) ? 0 : 1,
                                  b.rotation_locked(2) ? 0 : 1));
    // The info lives on the heap, so this pointer stays good when its owner moves into the record.
    rb.setUserPointer(info.get());
    // Must follow the inertia choice above, which tests whether this list is empty.
    if (info->colliders.empty()) info->colliders.push_back(nullptr);  // never reported
    rec.rigid_info = std::move(info);
    world.addRigidBody(&rb);
    world.updateSingleAabb(&rb);  // the broadphase's own copy of the box, read by our pair code
    if (!b.use_gravity() || kinematic) rb.setGravity(btVector3(0, 0, 0));
    // The factor clears locked axes: a saved velocity of (3, 1, 0) with x locked becomes (0, 1,
    // 0).
    if (!kinematic) rb.setLinearVelocity(ToBt(b.velocity_) * rb.getLinearFactor());
  }

  for (Collider* c : rec.colliders) {
    if (rec.body && !c->is_trigger()) continue;  // part of the body
    // This loop never removes objects, so once the world is full no later collider would fit.
    if (!room()) break;
    btCollisionShape* shape = PlacedShape(rec, *c, log);
    if (!shape) continue;
    Piece piece;
    piece.info = std::make_unique<ObjInfo>();
    piece.info->rec = &rec;
    piece.info->colliders.push_back(c);
    piece.info->trigger = c->is_trigger();
    piece.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *piece.object;
    o.setCollisionShape(shape);
    o.setWorldTransform(pose);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c->is_trigger()) {
      // TriggerPairs::Update finds triggers by this flag.
      flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      // Bullet skips a pair when neither object is active, so the trigger stays active to be
      // tested against bodies asleep inside it.
      o.setActivationState(DISABLE_DEACTIVATION);
    } else {
      // A solid static shape counts as resting, so that bodies asleep on it are not tested
      // against it in every step; bodies that move against it are, and a new mesh wakes
      // what touches it.
      o.setActivationState(ISLAND_SLEEPING);
    }
    o.setCollisionFlags(flags);
    o.setUserPointer(piece.info.get());
    world.addCollisionObject(&o);
    world.updateSingleAabb(&o);
    // Tear takes the same amount off, which keeps the count level across rebuilds.
    trigger_objects += c->is_trigger() ? 1 : 0;
    rec.pieces.push_back(std::move(piece));
  }
}

// Looks first at the pieces, which hold one collider each, then through the body's list. Null
// means the collider has no object now, for example because its shape was refused or the world was
// full.
btCollisionObject* PhysicsWorld::Impl::ObjectOf(Collider& c) {
  NodeRec* rec = records.Find(c.node());
  if (!rec) return nullptr;
  for (auto& p : rec->pieces)
    if (p.info->colliders.front() == &c) return p.object.get();
  if (rec->rigid)
    for (Collider* x : rec->rigid_info->colliders)
      if (x == &c) return rec->rigid.get();
  return nullptr;
}

}  // namespace engine
