/*
 * Holds the table of component classes that content can name, and looks up fields and methods in a
 * class by name. The table's key is the class name, which DemangledName cuts down to its last
 * part, so classes that differ only in namespace clash and Register throws.
 */
#include "engine/scene/component_class.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <stdexcept>

namespace engine {
namespace {
// Built on first use, because registrations run from static objects in several .cpp files, whose
// order of initialisation is not fixed.
std::map<std::string, ComponentClass, std::less<>>& Registry() {
  static std::map<std::string, ComponentClass, std::less<>> registry;
  return registry;
}
}  // namespace

const FieldInfo* ComponentClass::FindField(std::string_view field) const {
  for (const auto& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

const MethodInfo* ComponentClass::FindMethod(std::string_view method) const {
  for (const auto& m : methods)
    if (m.name == method) return &m;
  return nullptr;
}

const ComponentClass* ComponentClass::Find(std::string_view class_name) {
  auto& registry = Registry();
  auto it = registry.find(class_name);
  return it == registry.end() ? nullptr : &it->second;
}

void ComponentClass::Register(const ComponentClass& cls) {
  // The table stores a copy. emplace leaves an existing entry alone, so registering the same type
  // twice changes nothing.
  auto [it, added] = Registry().emplace(cls.name, cls);
  if (!added && it->second.type != cls.type) {
    throw std::logic_error("two component classes share the name " + cls.name);
  }
}

namespace detail {
std::string DemangledName(const std::type_info& type) {
  int status = 0;
  char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = (status == 0 && raw) ? raw : type.name();
  std::free(raw);
  // Drop namespaces and template arguments' noise: "ns::Spinner" -> "Spinner".
  auto lt = name.find('<');
  // The search starts at the "<" so that a "::" inside the arguments is not taken for the cut:
  // "a::Box<b::C>" gives "Box<b::C>".
  auto cut = name.rfind("::", lt == std::string::npos ? std::string::npos : lt);
  if (cut != std::string::npos) name = name.substr(cut + 2);
  return name;
}
}  // namespace detail

}  // namespace engine
