// Builds a component class's table: how to make one, its handlers (checked at compile time,
// see handler_checks.h), its fields with their JSON readers and its methods. Include it in
// the .cpp that says IRONSINK_COMPONENT(T), and in a file that adds a class that has none.
// It brings in the JSON library and every engine field codec; class headers include only
// component.h.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/scene/component.h"
#include "engine/scene/component_class.h"
#include "engine/scene/field_codecs.h"
#include "engine/scene/handler_checks.h"

namespace engine {

namespace detail {

template <>
struct ClassTableIncluded<void> : std::true_type {};

template <class T>
ComponentClass BuildClass(std::string name) {
  static_assert(std::is_base_of_v<Component, T>,
                "a component class derives from engine::Component");
  static_assert(!std::is_final_v<T>,
                "a component class must not be final: the engine finds its handlers by deriving "
                "a probe from it; drop `final`");
  ComponentClass cls;
  cls.name = std::move(name);
  cls.type = typeid(T);
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    cls.make = [] { return std::unique_ptr<Component>(new T()); };
  }
#define IRONSINK_BIND_PLAIN(Name, slot)                                                         \
  if constexpr (Declares##Name<T>) {                                                            \
    static_assert(Name##IsValid<T>, #Name                                                       \
                  " is an engine handler: declare it as one public "                            \
                  "`void " #Name "()`, or rename the member");                                  \
    if constexpr (Name##IsValid<T>) cls.slot = [](Component& c) { static_cast<T&>(c).Name(); }; \
  }
#define IRONSINK_BIND_TRIGGER(Name, slot)                                               \
  if constexpr (Declares##Name<T>) {                                                    \
    static_assert(Name##IsValid<T>, #Name                                               \
                  " is an engine handler: declare it as one public "                    \
                  "`void " #Name "(engine::Collider&)`, or rename the member");         \
    if constexpr (Name##IsValid<T>)                                                     \
      cls.slot = [](Component& c, Collider& other) { static_cast<T&>(c).Name(other); }; \
  }
  IRONSINK_PLAIN_HANDLERS(IRONSINK_BIND_PLAIN)
  IRONSINK_TRIGGER_HANDLERS(IRONSINK_BIND_TRIGGER)
#undef IRONSINK_BIND_PLAIN
#undef IRONSINK_BIND_TRIGGER
  if constexpr (requires(ClassBuilder<T> & b) { T::Describe(b); }) {
    ClassBuilder<T> builder(cls);
    T::Describe(builder);
  }
  return cls;
}

}  // namespace detail

template <class T>
const ComponentClass& ComponentClass::Of() {
  static const ComponentClass cls = detail::BuildClass<T>(detail::DemangledName(typeid(T)));
  return cls;
}

template <class T>
struct ComponentRegistration {
  ComponentRegistration() { ComponentClass::Register(ComponentClass::Of<T>()); }
};

}  // namespace engine
