/*
 * Sorts components into tree order by giving each a key of numbers and comparing the keys.
 * AppendKey lays the keys end to end in `keys_` and notes where each starts; SortIndices then
 * orders indices into that list, not the components themselves.
 */
#include "engine/render/tree_order.h"

#include <numeric>

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {

// The second component of a root's third child, the root being first in its scene, gets 1, 3, 0,
// 1.
void TreeOrder::AppendKey(const Component& c) {
  key_starts_.push_back(keys_.size());
  const Node& node = c.node();
  path_.clear();
  for (const Node* n = &node; n; n = n->parent())
    path_.push_back(n);
  // Sibling indices count from 1 so that the 0 closing a node's path sorts it before its
  // children, whatever its component's index.
  for (std::size_t i = path_.size(); i-- > 0;)
    keys_.push_back(SiblingIndex(*path_[i]) + 1);
  keys_.push_back(0);
  std::uint32_t index = 0;
  while (index < node.component_count() && node.component(index) != &c)
    ++index;
  keys_.push_back(index);
}

// Answers come from a cache, valid only while the tree keeps its shape. A node not found among its
// siblings counts as 0.
std::uint32_t TreeOrder::SiblingIndex(const Node& node) {
  if (auto it = sibling_index_.find(&node); it != sibling_index_.end()) return it->second;
  // One look through the siblings serves every one of them.
  if (const Node* parent = node.parent()) {
    for (std::size_t i = 0; i < parent->child_count(); ++i)
      sibling_index_[parent->child(i)] = static_cast<std::uint32_t>(i);
  } else if (const Scene* scene = node.scene()) {
    for (std::size_t i = 0; i < scene->root_count(); ++i)
      sibling_index_[scene->root(i)] = static_cast<std::uint32_t>(i);
  }
  auto it = sibling_index_.find(&node);
  return it != sibling_index_.end() ? it->second : 0;
}

// `key_starts_` must hold count + 1 entries, the last marking the end of `keys_`, since each key
// ends where the next begins.
void TreeOrder::SortIndices(std::size_t count) {
  indices_.resize(count);
  std::iota(indices_.begin(), indices_.end(), std::size_t{0});
  auto key_begin = [&](std::size_t i) { return keys_.begin() + key_starts_[i]; };
  auto key_end = [&](std::size_t i) { return keys_.begin() + key_starts_[i + 1]; };
  std::sort(indices_.begin(), indices_.end(), [&](std::size_t a, std::size_t b) {
    return std::lexicographical_compare(key_begin(a), key_end(a), key_begin(b), key_end(b));
  });
}

}  // namespace engine
