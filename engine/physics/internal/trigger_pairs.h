// The pairs of colliders inside a trigger, and the trigger handlers told when a pair begins or
// ends.
//
// The pairs are kept in the order they were found, each with its two sides in the order the
// simulation listed them, and handlers are told in that order: a set's own order, and the
// order of a key's sides, follow the colliders' addresses, which differ from run to run, and
// the handlers' order can change what the simulation does next.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <unordered_set>
#include <vector>

#include "engine/physics/internal/collider_pair.h"
#include "engine/physics/internal/collision_filter.h"

namespace engine::physics_detail {

class TriggerPairs {
 public:
  // Finds the pairs touching now from the dispatcher's contacts, then calls the exit handlers
  // of the pairs that ended and the entry handlers of the new ones. Handlers may enable,
  // disable or destroy anything: colliders stay allocated until the end of the frame, and an
  // entry whose pair ended meanwhile is dropped.
  void Update(btCollisionDispatcher& dispatcher, const CollisionFilter& filter);
  // The exit handlers of every pair with `c` in it, now.
  void ExitAll(Collider& c);
  std::size_t size() const { return overlaps_.size(); }

 private:
  static void Tell(Collider& self, Collider& other, bool entry);
  static void Dispatch(const PairKey& k, bool entry);

  std::unordered_set<PairKey, PairHash> overlaps_;  // collider pairs inside a trigger now
  std::vector<PairKey> overlap_order_;              // the same in the order they were found
  // Scratch for Update.
  std::vector<PairKey> found_;
  std::unordered_set<PairKey, PairHash> found_set_;
};

}  // namespace engine::physics_detail
