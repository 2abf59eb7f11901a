// Reading references from content files: a NodeRef or ComponentRef<T> field is written as the
// node's path from the file's top, or null, like a plain node or component pointer. A tree built
// only to check a file (not for a scene) keeps its reference fields empty; a path that names no
// node fails the file either way.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/field_reader.h"
#include "engine/scene/node_ref.h"

namespace engine {

// Read as the plain pointer codecs read (same syntax, same errors), then held by reference.
template <>
struct FieldCodec<NodeRef> {
  static void Read(const Json& j, NodeRef& v, FieldReader& r) {
    Node* node = nullptr;
    FieldCodec<Node*>::Read(j, node, r);
    v = node ? NodeRef::IfRegistered(*node) : NodeRef();
  }
};

template <class T>
struct FieldCodec<ComponentRef<T>> {
  static void Read(const Json& j, ComponentRef<T>& v, FieldReader& r) {
    T* component = nullptr;
    FieldCodec<T*>::Read(j, component, r);
    if (component && !NodeRef::IfRegistered(component->node()).empty())
      v = ComponentRef<T>(component);
    else
      v.reset();
  }
};

}  // namespace engine
