/*
 * Turns nodes and components into slot handles and back: a node lends the handle its scene's table
 * gave it, and a component adds its index on that node. Going back, the handle is resolved first
 * and only then the index.
 */
#include "engine/scene/node_ref.h"

#include <stdexcept>

#include "engine/scene/node.h"

namespace engine {

NodeRef::NodeRef(const Node* node) {
  if (!node) return;
  if (!node->slots_)
    throw std::logic_error("scene: a reference to node \"" + node->Path() +
                           "\" needs the node to belong to a scene; add it to one first");
  handle_ = node->handle_;
}

NodeRef NodeRef::IfRegistered(const Node& node) {
  NodeRef ref;
  if (node.slots_) ref.handle_ = node.handle_;
  return ref;
}

namespace detail {

Component* ComponentAt(const NodeSlots& slots, const NodeRef& node, std::uint32_t index) {
  Node* n = node.Get(slots);
  // An index of 2 on a node with two components gives null rather than a read past the end.
  if (!n || index >= n->component_count()) return nullptr;
  return n->component(index);
}

std::uint32_t IndexOnNode(const Component& component) {
  const Node& n = component.node();
  for (std::size_t i = 0; i < n.component_count(); ++i)
    if (n.component(i) == &component) return static_cast<std::uint32_t>(i);
  throw std::logic_error("scene: a component of class " + component.component_class().name +
                         " is not on its node");
}

const Node* NodeOf(const Component& component) {
  return &component.node();
}

}  // namespace detail
}  // namespace engine
