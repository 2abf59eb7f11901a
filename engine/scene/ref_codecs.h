// Reading references from content files: a NodeRef or ComponentRef<T> field is written as the
// node's path from the file's top, or null, like a plain node or component pointer. A tree built
// only to check a file (not for a scene) keeps its reference fields empty; a path that names no
// node fails the file either way.
#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/field_reader.h"
#include "engine/scene/node_ref.h"

namespace engine {

template <>
struct FieldCodec<NodeRef> {
  static void Read(const Json& j, NodeRef& v, FieldReader& r) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    if (!j.is_string())
      throw FieldValueError(std::string("expected a node path, found ") + j.type_name());
    v = NodeRef::IfRegistered(r.ResolveNode(j.get<std::string>()));
  }
};

template <class T>
struct FieldCodec<ComponentRef<T>> {
  static void Read(const Json& j, ComponentRef<T>& v, FieldReader& r) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    if (!j.is_string())
      throw FieldValueError(std::string("expected a node path, found ") + j.type_name());
    Component& c = r.ResolveComponent(
        j.get<std::string>(), [](Component& c) { return dynamic_cast<T*>(&c) != nullptr; },
        detail::DemangledName(typeid(T)));
    if (NodeRef::IfRegistered(c.node()).empty())
      v.reset();
    else
      v = ComponentRef<T>(dynamic_cast<T*>(&c));
  }
};

}  // namespace engine
