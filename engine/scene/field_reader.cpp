/*
 * Turns paths read from a content file into live nodes and components: a component search first
 * resolves the node, then tests its components in order. Both throw FieldValueError rather than
 * return null, also when no lookup function was given.
 */
#include "engine/scene/field_reader.h"

#include "engine/scene/node.h"

namespace engine {

Node& FieldReader::ResolveNode(std::string_view path) const {
  Node* n = lookup_ ? lookup_(path) : nullptr;
  if (!n) throw FieldValueError("no node \"" + std::string(path) + "\" in this file");
  return *n;
}

Component& FieldReader::ResolveComponent(std::string_view path,
                                         const std::function<bool(Component&)>& accepts,
                                         const std::string& type_name) const {
  Node& n = ResolveNode(path);
  for (std::size_t i = 0; i < n.component_count(); ++i)
    if (accepts(*n.component(i))) return *n.component(i);
  throw FieldValueError("node \"" + std::string(path) + "\" has no " + type_name);
}

}  // namespace engine
