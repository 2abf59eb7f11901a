/*
 * Each watched node stores its list, its place in `watched_` and whether it is listed, so those
 * questions need no search; taking a single node off `listed_` does.
 */
#include "engine/scene/move_list.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace engine {

MoveList::~MoveList() {
  for (Node* n : watched_) {
    n->move_list_ = nullptr;
    n->move_listed_ = false;
  }
}

bool MoveList::Watch(Node& node) {
  if (node.move_list_) return node.move_list_ == this;
  node.move_list_ = this;
  node.move_slot_ = watched_.size();
  watched_.push_back(&node);
  return true;
}

bool MoveList::watches(const Node& node) const {
  return node.move_list_ == this;
}

bool MoveList::listed(const Node& node) const {
  return node.move_list_ == this && node.move_listed_;
}

void MoveList::Unlist(Node& node) {
  if (!listed(node)) return;
  // The node was most likely listed last, or just before the descendants it moved.
  listed_.erase(std::find(listed_.rbegin(), listed_.rend(), &node).base() - 1);
  node.move_listed_ = false;
}

void MoveList::Unwatch(Node& node) {
  if (node.move_list_ == this) Drop(node);
}

void MoveList::Forget(Node& node) {
  Drop(node);
}

void MoveList::Drop(Node& node) {
  if (node.move_listed_) listed_.erase(std::find(listed_.begin(), listed_.end(), &node));
  std::size_t slot = node.move_slot_;
  // The last node fills the gap: dropping A from A, B, C leaves C, B, and C's stored slot becomes
  // 0.
  watched_[slot] = watched_.back();
  watched_[slot]->move_slot_ = slot;
  watched_.pop_back();
  node.move_list_ = nullptr;
  node.move_listed_ = false;
}

// The caller must check move_listed_ first, or the node would be listed twice.
void MoveList::Note(Node& node) {
  node.move_listed_ = true;
  listed_.push_back(&node);
}

void MoveList::Take(std::vector<Node*>& out) {
  out.clear();
  out.swap(listed_);
  // Clearing the flag lets the next change list the node again.
  for (Node* n : out)
    n->move_listed_ = false;
}

}  // namespace engine
