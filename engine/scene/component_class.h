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
//   IRONSINK_COMPONENT(Spinner);   // in the .cpp, after #include "engine/scene/class_table.h"
//
// This header is light: `Describe` only records fields and methods, and the JSON library is not
// needed to compile it. The class table itself (ComponentClass::Of<T>, the handler checks, the
// field readers) is built in engine/scene/class_table.h, which the class's .cpp includes:
// IRONSINK_COMPONENT(T) instantiates Of<T> there, so other files that add a T (Node::AddComponent)
// call that one. A class without IRONSINK_COMPONENT (a test's probe, say) needs class_table.h in
// the file that adds it; without it the link fails on an undefined
// `engine::ComponentClass::Of<T>()`.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/json_fwd.h"
#include "engine/scene/cast_memo.h"
#include "engine/scene/field_codec.h"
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
  // Whether components of this class are of a type asked for (see Node::Get).
  CastMemo casts;

  const FieldInfo* FindField(std::string_view field) const;
  const MethodInfo* FindMethod(std::string_view method) const;

  // The class of T, built once on first use. Defined in engine/scene/class_table.h.
  template <class T>
  static const ComponentClass& Of();

  // Classes usable from content, by name.
  static const ComponentClass* Find(std::string_view class_name);
  static void Register(const ComponentClass& cls);
};

// Registers T for content files; IRONSINK_COMPONENT makes one. Defined in class_table.h.
template <class T>
struct ComponentRegistration;

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ComponentClass& cls) : cls_(cls) {}

  // A field that content may set. `B` is T or one of its bases.
  template <class B, class M>
  ClassBuilder& Field(std::string name, M B::*member) {
    static_assert(std::is_base_of_v<B, T>);
    cls_.fields.push_back({std::move(name), [member](Component& c, const Json& j, FieldReader& r) {
                             detail::ReadField<M>(j, static_cast<T&>(c).*member, r);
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
std::string DemangledName(const std::type_info& type);

// True once engine/scene/class_table.h is included; IRONSINK_COMPONENT checks it.
template <class Header>
struct ClassTableIncluded : std::false_type {};
}  // namespace detail

}  // namespace engine

#define IRONSINK_CONCAT_INNER(a, b) a##b
#define IRONSINK_CONCAT(a, b) IRONSINK_CONCAT_INNER(a, b)
// Makes a component class usable by name from content files and builds its class table here.
// Put it in the class's .cpp, which includes engine/scene/class_table.h, outside any namespace
// other than engine (it instantiates engine::ComponentClass::Of<T>).
#define IRONSINK_COMPONENT(T)                                                                     \
  static_assert(::engine::detail::ClassTableIncluded<void>::value,                                \
                "IRONSINK_COMPONENT(" #T                                                          \
                ") builds the class table: include \"engine/scene/class_table.h\" in this file"); \
  template const ::engine::ComponentClass& ::engine::ComponentClass::Of<T>();                     \
  static const ::engine::ComponentRegistration<T> IRONSINK_CONCAT(ironsink_registration_,         \
                                                                  __COUNTER__)
