// The world and the nodes kept in line: before the simulation advances, objects follow the
// nodes that were moved, scaled or put on another layer; after it, moving bodies write their
// poses to their nodes. Poses that are not finite numbers are refused either way.
#include <cstddef>

#include "engine/physics/internal/conversions.h"
#include "engine/physics/internal/world_impl.h"
#include "engine/physics/rigid_body.h"

namespace engine {

using physics_detail::Finite;
using physics_detail::FromBt;
using physics_detail::SameBits;

void PhysicsWorld::Impl::FollowNodes() {
  // Only the records of nodes changed since the last step: the others are as they were.
  records.TakeMoved(followed_);
  for (NodeRec* followed : followed_) {
    NodeRec& rec = *followed;
    Node& node = *rec.node;
    if (!SameBits(node.lossy_scale(), rec.seen_scale) || node.layer() != rec.layer) {
      Build(rec);
      continue;
    }
    Vec3 p = node.position();
    Quat q = node.rotation();
    if (p == rec.position && q == rec.rotation) continue;
    if (!Finite(p) || !Finite(q)) {
      Warn(node,
           "refused a position or rotation that is not a finite number; the body stays where it "
           "was");
      node.SetPosition(rec.position);
      node.SetRotation(rec.rotation);
      continue;
    }
    rec.position = p;
    rec.rotation = q;
    bool carried = rec.CarriedByParent();
    rec.NoteLocalPose();
    btTransform pose = rec.Pose();
    if (rec.rigid) {
      // A kinematic body keeps its previous pose as the interpolation pose: the step takes its
      // velocity from the move, so it pushes what it meets.
      rec.rigid->setWorldTransform(pose);
      if (!rec.body->is_kinematic()) rec.rigid->setInterpolationWorldTransform(pose);
      if (carried && !rec.body->is_kinematic())
        sleep_keeper.NoteRider(rec.rigid.get());  // woken below unless it lies on what moved
      else
        rec.rigid->activate(true);
      if (!carried || rec.body->is_kinematic()) sleep_keeper.NoteMover(rec.rigid.get());
      moved_.push_back(rec.rigid.get());
    }
    for (auto& piece : rec.pieces) {
      piece.object->setWorldTransform(pose);
      moved_.push_back(piece.object.get());
      if (!piece.info->trigger) sleep_keeper.NoteMover(piece.object.get());
    }
  }
  // Who lost its footing is read from the contacts as they were before the moves: the
  // broadphase drops a pair, and its contacts, as soon as a box no longer meets the other.
  sleep_keeper.WakeAfterMoves(dispatcher);
  for (btCollisionObject* o : moved_)
    world.updateSingleAabb(o);
  moved_.clear();
}

void PhysicsWorld::Impl::CarryNodes() {
  for (NodeRec* rec : records.all()) {
    // Asleep first: the body component is not read for the bodies at rest.
    if (!rec->rigid || !rec->rigid->isActive() || rec->body->is_kinematic()) continue;
    const btTransform& t = rec->rigid->getWorldTransform();
    Vec3 p = FromBt(t.getOrigin());
    Quat q = FromBt(t.getRotation());
    if (p == rec->position && q == rec->rotation) continue;
    Node& node = *rec->node;
    if (!Finite(p) || !Finite(q) || !Finite(FromBt(rec->rigid->getLinearVelocity()))) {
      Warn(node,
           "the simulation gave a position or velocity that is not a finite number; the body is "
           "put back");
      btTransform back = rec->Pose();
      rec->rigid->setWorldTransform(back);
      rec->rigid->setInterpolationWorldTransform(back);
      rec->rigid->setLinearVelocity(btVector3(0, 0, 0));
      rec->rigid->setAngularVelocity(btVector3(0, 0, 0));
      continue;
    }
    // The world's own write is no move for the next step to follow (what rides on the node is,
    // and so is a move the game made before it).
    const bool listed = records.Listed(*rec);
    if (p != rec->position) node.SetPosition(p);
    if (q != rec->rotation) node.SetRotation(q);
    if (!listed) records.Unlist(*rec);
    rec->position = node.position();
    rec->rotation = node.rotation();
    rec->NoteLocalPose();
    if (!rec->pieces.empty()) {
      btTransform pose = rec->Pose();
      for (auto& piece : rec->pieces) {
        piece.object->setWorldTransform(pose);
        world.updateSingleAabb(piece.object.get());
      }
    }
  }
}

}  // namespace engine
