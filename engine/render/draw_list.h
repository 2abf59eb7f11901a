// The components of one kind in the draw registry. Removing one keeps the others' order;
// adding one, or a change of the tree's shape, puts the list back in tree order at the next
// Order call.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/render/tree_order.h"

namespace engine {

template <class T>
class DrawList {
 public:
  void Add(T* item) {
    items_.push_back(item);
    in_order_ = false;
  }
  void Remove(T* item) {
    if (auto it = std::find(items_.begin(), items_.end(), item); it != items_.end())
      items_.erase(it);
  }
  bool Contains(const T* item) const {
    return std::find(items_.begin(), items_.end(), item) != items_.end();
  }

  // Puts the items in tree order unless they already are for this shape of the tree.
  void Order(TreeOrder& order, std::uint64_t structure_version) {
    if (in_order_ && ordered_version_ == structure_version) return;
    order.Sort(items_);
    in_order_ = true;
    ordered_version_ = structure_version;
  }

  // In tree order after Order, with no additions since.
  const std::vector<T*>& items() const { return items_; }

 private:
  std::vector<T*> items_;
  bool in_order_ = true;
  std::uint64_t ordered_version_ = 0;
};

}  // namespace engine
