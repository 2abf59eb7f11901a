/*
 * Decides which pairs of objects the broad phase keeps. Ignored pairs are held twice, as a set for
 * quick lookup and as a list per collider, so that Forget need not scan the whole set. Any change
 * has to update both.
 */
#include "engine/physics/internal/collision_filter.h"

#include <algorithm>

#include "engine/core/project_settings.h"

namespace engine::physics_detail {

bool CollisionFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  auto* a =
      static_cast<ObjInfo*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
  auto* b =
      static_cast<ObjInfo*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
  // An object with no ObjInfo attached is left unfiltered.
  if (!a || !b) return true;
  return ShouldMeet(*a, *b);
}

bool CollisionFilter::ShouldMeet(const ObjInfo& a, const ObjInfo& b) const {
  if (a.rec == b.rec) return false;
  if (!a.rec->body && !b.rec->body) return false;  // two static colliders never meet
  if (!project_.LayersCollide(a.rec->layer, b.rec->layer)) return false;
  if (ignored_.empty()) return true;
  // One pair not ignored keeps the objects together: with two colliders against one, both pairs
  // must be ignored.
  for (Collider* ca : a.colliders)
    for (Collider* cb : b.colliders)
      if (!IsIgnored(ca, cb)) return true;
  return false;
}

bool CollisionFilter::Ignore(Collider& a, Collider& b) {
  if (!ignored_.insert(MakeKey(&a, &b)).second) return false;
  ignored_of_[&a].push_back(&b);
  if (&a != &b) ignored_of_[&b].push_back(&a);
  return true;
}

bool CollisionFilter::StopIgnoring(Collider& a, Collider& b) {
  if (!ignored_.erase(MakeKey(&a, &b))) return false;
  std::erase(ignored_of_[&a], &b);
  std::erase(ignored_of_[&b], &a);
  return true;
}

void CollisionFilter::Forget(Collider& c) {
  auto it = ignored_of_.find(&c);
  if (it == ignored_of_.end()) return;
  for (Collider* other : it->second) {
    ignored_.erase(MakeKey(&c, other));
    // If `c` ignores itself, that list is the one being walked, so it must not be changed here.
    if (other != &c) std::erase(ignored_of_[other], &c);
  }
  ignored_of_.erase(it);
}

}  // namespace engine::physics_detail
