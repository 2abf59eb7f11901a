// Sleep and wake: who wakes when the world around a body changes.
//
// While the world is brought in line with the nodes, each body carried along by a moved
// ancestor (its own pose under it unchanged) is noted as a rider, and every solid object moved
// otherwise as a mover. WakeAfterMoves then wakes what lost its footing. A carried body keeps
// its rest (asleep, or its time towards sleep) when it lies on something that moved, directly
// or through other carried bodies lying on it: a pile at rest in a carried basket moves as one
// and needs no solving. Any other carried body wakes, so that one lifted off the ground falls
// back, and so does any body touching a static collider that moved.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/physics/internal/changed_region.h"

namespace engine::physics_detail {

class SleepKeeper {
 public:
  void NoteRider(btRigidBody* body) { riders_.push_back(body); }
  void NoteMover(const btCollisionObject* object) { movers_.push_back(object); }
  // Wakes what lost its footing through the riders and movers noted since the last call,
  // from the contacts the dispatcher holds, and forgets them.
  void WakeAfterMoves(btCollisionDispatcher& dispatcher);

  // Wakes every body that touches `object`, so none is left resting on a shape that goes.
  static void WakeTouching(btOverlappingPairCache& pairs, btCollisionObject& object);
  // True when some object's box meets `object`'s (the pairs the broadphase keeps for it).
  static bool AnyTouching(btOverlappingPairCache& pairs, const btCollisionObject& object);
  // True when the box of some object in a pair with `object` meets the world box `lo`, `hi`.
  static bool AnyTouchingIn(btOverlappingPairCache& pairs, const btCollisionObject& object,
                            const btVector3& lo, const btVector3& hi);
  // Wakes the bodies touching `object` and drops the contact points of those pairs; with a
  // changed region, only the bodies whose box touches it: the others rest on a part of the
  // surface that stayed as it was.
  void FlushContacts(btOverlappingPairCache& pairs, btCollisionObject& object,
                     const ChangedRegion* changed);

 private:
  std::vector<btRigidBody*> riders_;
  std::vector<const btCollisionObject*> movers_;
  // Scratch, kept so that a physics step does not allocate it anew.
  std::unordered_map<const btCollisionObject*, bool> rider_supported_;
  std::unordered_set<const btCollisionObject*> moved_;
  std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>> links_;
  btManifoldArray manifolds_;
};

}  // namespace engine::physics_detail
