/*
 * Tracks which collider pairs overlap in a trigger and tells the components on both sides when
 * that changes. Update gathers the current pairs from Bullet's contacts, compares them with the
 * stored ones, stores the new state and then calls handlers, exits before entries. ExitAll ends
 * one collider's pairs at once. A set answers lookups while a vector beside it keeps the order.
 */
#include "engine/physics/internal/trigger_pairs.h"

#include "engine/physics/collider.h"
#include "engine/scene/handler_fault.h"
#include "engine/scene/node.h"

namespace engine::physics_detail {

void TriggerPairs::Update(btCollisionDispatcher& dispatcher, const CollisionFilter& filter) {
  found_.clear();
  found_set_.clear();
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    if (manifold->getNumContacts() == 0) continue;
    // Triggers are the objects without a contact response: the others' records stay unread.
    constexpr int kTrigger = btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (!(manifold->getBody0()->getCollisionFlags() & kTrigger) &&
        !(manifold->getBody1()->getCollisionFlags() & kTrigger))
      continue;
    auto* a = static_cast<ObjInfo*>(manifold->getBody0()->getUserPointer());
    auto* b = static_cast<ObjInfo*>(manifold->getBody1()->getUserPointer());
    if (!a || !b || (!a->trigger && !b->trigger)) continue;
    for (int j = 0; j < manifold->getNumContacts(); ++j) {
      const btManifoldPoint& point = manifold->getContactPoint(j);
      // Bullet can keep points that are slightly apart. A distance of -0.01 counts as an overlap,
      // 0 does not.
      if (point.getDistance() >= 0) continue;
      Collider* ca = a->ColliderAt(point.m_index0);
      Collider* cb = b->ColliderAt(point.m_index1);
      if (!ca || !cb || filter.IsIgnored(ca, cb)) continue;
      // insert reports true the first time, so a pair with four contact points is listed once.
      if (found_set_.insert(MakeKey(ca, cb)).second) found_.push_back({ca, cb});
    }
  }

  // Local lists, so a handler that leads to ExitAll cannot change them during the loops below.
  std::vector<PairKey> exits, entries;
  for (const PairKey& k : overlap_order_)
    if (!found_set_.count(MakeKey(k.a, k.b))) exits.push_back(k);
  for (const PairKey& k : found_)
    if (!overlaps_.count(MakeKey(k.a, k.b))) entries.push_back(k);
  if (exits.empty() && entries.empty()) return;
  // Stored before any handler runs, so that ExitAll called from one works on the new pairs.
  overlaps_ = found_set_;
  overlap_order_ = found_;

  for (const PairKey& k : exits)
    Dispatch(k, false);
  // Checked again because an earlier handler may have ended this pair through ExitAll.
  for (const PairKey& k : entries)
    if (overlaps_.count(MakeKey(k.a, k.b))) Dispatch(k, true);
}

void TriggerPairs::ExitAll(Collider& c) {
  std::vector<PairKey> gone;
  for (const PairKey& k : overlap_order_)
    if (k.a == &c || k.b == &c) gone.push_back(k);
  // Erased before the handlers run, so a nested call for the same collider does not report these
  // exits twice.
  for (const PairKey& k : gone)
    overlaps_.erase(MakeKey(k.a, k.b));
  std::erase_if(overlap_order_, [&](const PairKey& k) { return k.a == &c || k.b == &c; });
  for (const PairKey& k : gone)
    Dispatch(k, false);
}

void TriggerPairs::Tell(Collider& self, Collider& other, bool entry) {
  Node& node = self.node();
  // The count is read again on each pass, since a handler may change the node's components.
  for (std::size_t i = 0; i < node.component_count(); ++i) {
    Component* comp = node.component(i);
    TriggerFn fn =
        entry ? comp->component_class().on_trigger_entry : comp->component_class().on_trigger_exit;
    if (fn && comp->is_active_and_enabled())
      RunTriggerHandler(*comp, entry ? "HandleTriggerEntry" : "HandleTriggerExit", fn, other);
  }
}

void TriggerPairs::Dispatch(const PairKey& k, bool entry) {
  Tell(*k.a, *k.b, entry);
  Tell(*k.b, *k.a, entry);
}

}  // namespace engine::physics_detail
