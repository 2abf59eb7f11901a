// What the engine knows of a component class: its name, how to make one, the fields that
// content files may set, the methods callable by name, and which handlers it has.
//
// A class describes itself beside its declaration:
//
//   class Spinner : public engine::Component {
//    public:
//     float speed_ = 90;
//     void HandleFrame();
//     void Reverse();
//     static void Describe(engine::ClassBuilder<Spinner>& c) {
//       c.Field("speed_", &Spinner::speed_);
//       c.Method("Reverse", &Spinner::Reverse);
//     }
//   };
//   IRONSINK_COMPONENT(Spinner);   // in the .cpp: makes "Spinner" usable from content
//
// Handlers are found by name at compile time: a class has a per-frame handler when it (or a
// base) declares `void HandleFrame()`, and so on for every handler listed in
// engine/README.md.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/json.h"
#include "engine/scene/method_arg.h"

namespace engine {

class Component;
class Node;
class Collider;
class FieldReader;

// Handler thunks: plain function pointers, so dispatch costs one indirect call.
using HandlerFn = void (*)(Component&);
using TriggerFn = void (*)(Component&, Collider&);

struct FieldInfo {
  std::string name;
  // Reads the JSON value into the field of `component`; throws ContentError on a bad value.
  std::function<void(Component&, const Json&, FieldReader&)> read;
};

struct MethodInfo {
  std::string name;
  std::function<void(Component&, const MethodArg&)> call;
};

class ComponentClass {
 public:
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> make;  // empty for abstract classes
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;

  HandlerFn on_create = nullptr;
  HandlerFn on_enable = nullptr;
  HandlerFn on_disable = nullptr;
  HandlerFn on_first_frame = nullptr;
  HandlerFn on_frame = nullptr;
  HandlerFn on_physics_step = nullptr;
  HandlerFn on_late_frame = nullptr;
  HandlerFn on_destroy = nullptr;
  TriggerFn on_trigger_entry = nullptr;
  TriggerFn on_trigger_exit = nullptr;

  const FieldInfo* FindField(std::string_view field) const;
  const MethodInfo* FindMethod(std::string_view method) const;

  // The class of T, built once on first use.
  template <class T>
  static const ComponentClass& Of();

  // Classes usable from content, by name.
  static const ComponentClass* Find(std::string_view class_name);
  static void Register(const ComponentClass& cls);
};

// Reads one field type from JSON. Specialised in engine/scene/field_codecs.h.
template <class T, class Enable = void>
struct FieldCodec;

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ComponentClass& cls) : cls_(cls) {}

  // A field that content may set. `B` is T or one of its bases.
  template <class B, class M>
  ClassBuilder& Field(std::string name, M B::*member) {
    static_assert(std::is_base_of_v<B, T>);
    cls_.fields.push_back({std::move(name), [member](Component& c, const Json& j, FieldReader& r) {
                             FieldCodec<M>::Read(j, static_cast<T&>(c).*member, r);
                           }});
    return *this;
  }

  // A method callable by name: delayed calls, animation events and scene wiring use it.
  template <class B>
  ClassBuilder& Method(std::string name, void (B::*method)()) {
    static_assert(std::is_base_of_v<B, T>);
    cls_.methods.push_back({std::move(name), [method](Component& c, const MethodArg&) {
                              (static_cast<T&>(c).*method)();
                            }});
    return *this;
  }
  template <class B, class A>
  ClassBuilder& Method(std::string name, void (B::*method)(A)) {
    static_assert(std::is_base_of_v<B, T>);
    using Arg = std::remove_cvref_t<A>;
    cls_.methods.push_back({std::move(name), [method](Component& c, const MethodArg& arg) {
                              Arg value{};
                              if (auto* v = std::get_if<Arg>(&arg)) value = *v;
                              (static_cast<T&>(c).*method)(value);
                            }});
    return *this;
  }

 private:
  ComponentClass& cls_;
};

namespace detail {

template <class T>
ComponentClass BuildClass(std::string name) {
  ComponentClass cls;
  cls.name = std::move(name);
  cls.type = typeid(T);
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    cls.make = [] { return std::unique_ptr<Component>(new T()); };
  }
  if constexpr (requires(T & t) { t.HandleCreate(); })
    cls.on_create = [](Component& c) { static_cast<T&>(c).HandleCreate(); };
  if constexpr (requires(T & t) { t.HandleEnable(); })
    cls.on_enable = [](Component& c) { static_cast<T&>(c).HandleEnable(); };
  if constexpr (requires(T & t) { t.HandleDisable(); })
    cls.on_disable = [](Component& c) { static_cast<T&>(c).HandleDisable(); };
  if constexpr (requires(T & t) { t.HandleFirstFrame(); })
    cls.on_first_frame = [](Component& c) { static_cast<T&>(c).HandleFirstFrame(); };
  if constexpr (requires(T & t) { t.HandleFrame(); })
    cls.on_frame = [](Component& c) { static_cast<T&>(c).HandleFrame(); };
  if constexpr (requires(T & t) { t.HandlePhysicsStep(); })
    cls.on_physics_step = [](Component& c) { static_cast<T&>(c).HandlePhysicsStep(); };
  if constexpr (requires(T & t) { t.HandleLateFrame(); })
    cls.on_late_frame = [](Component& c) { static_cast<T&>(c).HandleLateFrame(); };
  if constexpr (requires(T & t) { t.HandleDestroy(); })
    cls.on_destroy = [](Component& c) { static_cast<T&>(c).HandleDestroy(); };
  if constexpr (requires(T & t, Collider & o) { t.HandleTriggerEntry(o); })
    cls.on_trigger_entry = [](Component& c, Collider& o) {
      static_cast<T&>(c).HandleTriggerEntry(o);
    };
  if constexpr (requires(T & t, Collider & o) { t.HandleTriggerExit(o); })
    cls.on_trigger_exit = [](Component& c, Collider& o) {
      static_cast<T&>(c).HandleTriggerExit(o);
    };
  if constexpr (requires(ClassBuilder<T> & b) { T::Describe(b); }) {
    ClassBuilder<T> builder(cls);
    T::Describe(builder);
  }
  return cls;
}

std::string DemangledName(const std::type_info& type);

}  // namespace detail

template <class T>
const ComponentClass& ComponentClass::Of() {
  static const ComponentClass cls = detail::BuildClass<T>(detail::DemangledName(typeid(T)));
  return cls;
}

// Registers T under its C++ name (without namespaces) for content files.
template <class T>
struct ComponentRegistration {
  ComponentRegistration() { ComponentClass::Register(ComponentClass::Of<T>()); }
};

}  // namespace engine

#define IRONSINK_CONCAT_INNER(a, b) a##b
#define IRONSINK_CONCAT(a, b) IRONSINK_CONCAT_INNER(a, b)
// Makes a component class usable by name from content files. Put it in the class's .cpp.
#define IRONSINK_COMPONENT(T) \
  static const ::engine::ComponentRegistration<T> IRONSINK_CONCAT(ironsink_registration_, __LINE__)
