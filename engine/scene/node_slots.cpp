#include "engine/scene/node_slots.h"

namespace engine {

NodeSlots::Handle NodeSlots::Acquire(Node& node) {
  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[slot];
  // Generations start at 1 and skip 0 when they wrap, so a zero handle never resolves.
  if (++e.generation == 0) e.generation = 1;
  e.node = &node;
  return {slot, e.generation};
}

void NodeSlots::Release(Handle handle) {
  if (handle.slot >= entries_.size()) return;
  Entry& e = entries_[handle.slot];
  if (e.generation != handle.generation || !e.node) return;
  e.node = nullptr;
  free_.push_back(handle.slot);
}

}  // namespace engine
