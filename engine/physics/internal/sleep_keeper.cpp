/*
 * Decides which bodies wake when something near them moves, changes shape or goes, using the
 * contacts and box pairs Bullet already holds. WakeAfterMoves works from contact manifolds and
 * spreads support from movers through riders. The other methods scan the broadphase's pairs for
 * the object's proxy, and find nothing for an object that has no proxy. Such a pair means that
 * boxes meet, so a body can be woken without a real contact.
 */
#include "engine/physics/internal/sleep_keeper.h"

namespace engine::physics_detail {

// The noted riders must still be alive here, as they are looked up and may be activated.
void SleepKeeper::WakeAfterMoves(btCollisionDispatcher& dispatcher) {
  if (riders_.empty() && movers_.empty()) return;
  rider_supported_.clear();
  for (btRigidBody* r : riders_)
    rider_supported_[r] = false;
  moved_.clear();
  moved_.insert(movers_.begin(), movers_.end());
  links_.clear();
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    if (manifold->getNumContacts() == 0) continue;
    const btCollisionObject* a = manifold->getBody0();
    const btCollisionObject* b = manifold->getBody1();
    bool a_moved = moved_.count(a) != 0, b_moved = moved_.count(b) != 0;
    bool a_rides = rider_supported_.count(a) != 0, b_rides = rider_supported_.count(b) != 0;
    // Kept when both sides are riders or movers, since support can pass along no other contact.
    if ((a_moved || a_rides) && (b_moved || b_rides)) links_.emplace_back(a, b);
    // A body touching a mover wakes at once, unless it is a rider: riders wait for the support
    // pass below.
    if (a_moved && !b_rides && !b->isStaticOrKinematicObject()) b->activate(true);
    if (b_moved && !a_rides && !a->isStaticOrKinematicObject()) a->activate(true);
  }
  // A mover gives support from the start, a rider once it has support itself. An object noted as
  // both is judged as a rider.
  auto holds = [&](const btCollisionObject* o) {
    auto it = rider_supported_.find(o);
    return it == rider_supported_.end() ? moved_.count(o) != 0 : it->second;
  };
  // Repeats until a pass changes nothing, as links come in no useful order. With links (A, B) and
  // (M, A) and mover M, pass one supports A, pass two B, and pass three ends the loop. Flags turn
  // from false to true and never back, so it must end.
  for (bool grew = true; grew;) {
    grew = false;
    for (auto [a, b] : links_) {
      // Each contact is tried both ways, because it does not say which body lies on which.
      for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
        auto it = rider_supported_.find(to);
        if (it != rider_supported_.end() && !it->second && holds(from)) grew = it->second = true;
      }
    }
  }
  for (btRigidBody* r : riders_)
    if (!rider_supported_[r]) r->activate(true);
  riders_.clear();
  movers_.clear();
}

void SleepKeeper::WakeTouching(btOverlappingPairCache& cache, btCollisionObject& object) {
  btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  if (!proxy) return;
  btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    btBroadphaseProxy* other = nullptr;
    if (pairs[i].m_pProxy0 == proxy)
      other = pairs[i].m_pProxy1;
    else if (pairs[i].m_pProxy1 == proxy)
      other = pairs[i].m_pProxy0;
    if (!other) continue;
    auto* o = static_cast<btCollisionObject*>(other->m_clientObject);
    if (!o->isStaticOrKinematicObject()) o->activate(true);
  }
}

bool SleepKeeper::AnyTouching(btOverlappingPairCache& cache, const btCollisionObject& object) {
  const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  if (!proxy) return false;
  const btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i)
    if (pairs[i].m_pProxy0 == proxy || pairs[i].m_pProxy1 == proxy) return true;
  return false;
}

bool SleepKeeper::AnyTouchingIn(btOverlappingPairCache& cache, const btCollisionObject& object,
                                const btVector3& lo, const btVector3& hi) {
  const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  if (!proxy) return false;
  const btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    const btBroadphasePair& pair = pairs[i];
    const btBroadphaseProxy* other = pair.m_pProxy0 == proxy   ? pair.m_pProxy1
                                     : pair.m_pProxy1 == proxy ? pair.m_pProxy0
                                                               : nullptr;
    // The partner's box is tested, not the object's own. Boxes that just share a face count as
    // meeting.
    if (other && TestAabbAgainstAabb2(other->m_aabbMin, other->m_aabbMax, lo, hi)) return true;
  }
  return false;
}

void SleepKeeper::FlushContacts(btOverlappingPairCache& cache, btCollisionObject& object,
                                const ChangedRegion* changed) {
  btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  if (!proxy) return;
  btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    btBroadphasePair& pair = pairs[i];
    btBroadphaseProxy* other = pair.m_pProxy0 == proxy   ? pair.m_pProxy1
                               : pair.m_pProxy1 == proxy ? pair.m_pProxy0
                                                         : nullptr;
    if (!other) continue;
    // Without a region, every partner is woken and flushed.
    if (changed && !changed->Touches(other->m_aabbMin, other->m_aabbMax)) continue;
    auto* o = static_cast<btCollisionObject*>(other->m_clientObject);
    if (!o->isStaticOrKinematicObject()) o->activate(true);
    // The algorithm is null until the pair has been through Bullet's narrow phase, and then there
    // are no contacts to drop.
    if (pair.m_algorithm) {
      // getAllContactManifolds appends, so the previous pair's manifolds must go first.
      manifolds_.resize(0);
      pair.m_algorithm->getAllContactManifolds(manifolds_);
      for (int k = 0; k < manifolds_.size(); ++k)
        manifolds_[k]->clearManifold();
    }
  }
}

}  // namespace engine::physics_detail
