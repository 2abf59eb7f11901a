// References to nodes and components that know when their target is gone.
//
// A `NodeRef` is a small value: the slot its node holds in the scene's table and the count of
// that slot's owners when the reference was made (zero meaning no node). Resolved through the
// scene (`scene.Resolve(ref)`, or `Resolve(ref)` from a component), it gives the node while the
// node lives and null once the node has been destroyed, at the end of the frame of its
// `Scene::Destroy`. A `ComponentRef<T>` adds the component's place on its node.
//
// Hold a node or component that you do not own through these; a raw pointer to it dangles when
// it is destroyed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/scene/node_slots.h"

namespace engine {

class Node;
class Component;

class NodeRef {
 public:
  NodeRef() = default;
  NodeRef(std::nullptr_t) {}
  // A reference to `node` (null: none). The node must belong to a scene, or be built for one
  // by content; otherwise this throws std::logic_error.
  NodeRef(const Node* node);
  NodeRef(const Node& node) : NodeRef(&node) {}
  // A reference to `node` when it has a scene table to resolve through, and none otherwise
  // (a tree built only to check a content file).
  static NodeRef IfRegistered(const Node& node);

  bool empty() const { return handle_.generation == 0; }
  void reset() { handle_ = {}; }

  Node* Get(const NodeSlots& slots) const { return empty() ? nullptr : slots.Resolve(handle_); }

  friend bool operator==(const NodeRef& a, const NodeRef& b) {
    return a.handle_.slot == b.handle_.slot && a.handle_.generation == b.handle_.generation;
  }

 private:
  NodeSlots::Handle handle_;
};

namespace detail {
// The component at `index` on the node `node` resolves to, or null.
Component* ComponentAt(const NodeSlots& slots, const NodeRef& node, std::uint32_t index);
std::uint32_t IndexOnNode(const Component& component);
const Node* NodeOf(const Component& component);
}  // namespace detail

template <class T>
class ComponentRef {
 public:
  ComponentRef() = default;
  ComponentRef(std::nullptr_t) {}
  // A reference to `component` (null: none), under the rules of NodeRef.
  ComponentRef(const T* component) {
    if (!component) return;
    node_ = NodeRef(detail::NodeOf(*component));
    index_ = detail::IndexOnNode(*component);
  }
  ComponentRef(const T& component) : ComponentRef(&component) {}

  bool empty() const { return node_.empty(); }
  void reset() { node_.reset(); }
  const NodeRef& node_ref() const { return node_; }

  T* Get(const NodeSlots& slots) const {
    // Components leave their node only with it, so the place found here still holds a T.
    return static_cast<T*>(detail::ComponentAt(slots, node_, index_));
  }

  friend bool operator==(const ComponentRef& a, const ComponentRef& b) {
    return a.node_ == b.node_ && a.index_ == b.index_;
  }

 private:
  NodeRef node_;
  std::uint32_t index_ = 0;
};

}  // namespace engine
