// Puts components in the order of their scene's tree: depth first from the top-level nodes, a
// node before its children, children (and top-level nodes) in their order, and the components
// of one node in their order on it. This is the order Scene::FindAll gives.
//
// Every component handed to Sort sits on a node of a scene. Between two calls of Forget the
// tree must not change: the sibling indices looked up for one sort are kept for the next.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class Node;

class TreeOrder {
 public:
  template <class T>
  void Sort(std::vector<T*>& components) {
    if (components.size() < 2) return;
    keys_.clear();
    key_starts_.clear();
    for (const T* c : components)
      AppendKey(*c);
    key_starts_.push_back(keys_.size());
    SortIndices(components.size());
    sorted_.clear();
    for (std::size_t i : indices_)
      sorted_.push_back(components[i]);
    for (std::size_t i = 0; i < components.size(); ++i)
      components[i] = static_cast<T*>(sorted_[i]);
  }

  // Lets go of the sibling indices looked up so far (call whenever the tree may have changed).
  void Forget() { sibling_index_.clear(); }

 private:
  // The component's key: one plus the sibling index of every node from the top down to its
  // own, a 0, then its index among the node's components. Keys compare as sequences.
  void AppendKey(const Component& c);
  void SortIndices(std::size_t count);
  std::uint32_t SiblingIndex(const Node& node);

  std::vector<std::uint32_t> keys_;
  std::vector<std::size_t> key_starts_;
  std::vector<std::size_t> indices_;
  std::vector<const Node*> path_;
  std::vector<void*> sorted_;
  std::unordered_map<const Node*, std::uint32_t> sibling_index_;
};

}  // namespace engine
