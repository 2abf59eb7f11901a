// The table that scene references resolve through: every node of a scene holds one slot, and
// each slot counts the nodes that held it, so a reference made to a node that has since been
// freed finds a newer count there and resolves to nothing.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Node;

class NodeSlots {
 public:
  NodeSlots() = default;
  NodeSlots(const NodeSlots&) = delete;
  NodeSlots& operator=(const NodeSlots&) = delete;

  struct Handle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;  // 0: no node
  };

  // A slot for `node`, reused from a freed one when there is one.
  Handle Acquire(Node& node);
  // Frees the slot: handles to it resolve to nothing from now on.
  void Release(Handle handle);
  Node* Resolve(Handle handle) const {
    if (handle.slot >= entries_.size()) return nullptr;
    const Entry& e = entries_[handle.slot];
    return e.generation == handle.generation ? e.node : nullptr;
  }
  std::size_t live_count() const { return entries_.size() - free_.size(); }

 private:
  struct Entry {
    Node* node = nullptr;
    std::uint32_t generation = 0;
  };
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> free_;
};

}  // namespace engine
