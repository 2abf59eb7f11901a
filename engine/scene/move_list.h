// The nodes one reader watches whose transform or layer changed since the reader last took
// them: a reader that keeps many nodes in line (the physics world) visits only those that moved
// instead of reading every node it keeps. A change to a node's transform, an ancestor's (which
// moves it in the world) or its layer lists it once until it is taken. The list is handed over
// in the order the nodes were first listed, and a reader whose own work follows an order sorts
// it by its own keys (never by address).
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Node;

class MoveList {
 public:
  MoveList() = default;
  MoveList(const MoveList&) = delete;
  MoveList& operator=(const MoveList&) = delete;
  ~MoveList();  // the nodes it watches are watched no more

  // From now on a change to `node` lists it. False, and nothing done, when another list
  // watches the node already: a node has one watcher, and the second must look at it itself.
  bool Watch(Node& node);
  // `node` is no longer watched (nor listed). Nothing happens if this list does not watch it.
  void Unwatch(Node& node);
  bool watches(const Node& node) const;
  // Whether the node is listed (changed since the last Take).
  bool listed(const Node& node) const;
  // Takes a listed node off the list, for a reader that moved the node itself and so need not
  // look at it again (its descendants, moved with it, stay listed).
  void Unlist(Node& node);
  std::size_t watched_count() const { return watched_.size(); }

  // Moves the listed nodes into `out` (emptied first) and empties the list.
  void Take(std::vector<Node*>& out);

 private:
  friend class Node;
  // From the node: it changed (listed if it is not yet), or it is being destroyed.
  void Note(Node& node);
  void Forget(Node& node);
  void Drop(Node& node);

  std::vector<Node*> watched_;  // a node's place here is in the node
  std::vector<Node*> listed_;
};

}  // namespace engine
