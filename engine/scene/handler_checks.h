// How a component class's handlers are found and checked at compile time.
//
// The handler names are the two lists below (engine/README.md says when each runs, and
// tools/check_handler_names.py reads these lists to catch misspelt names). For each name,
// `DeclaresHandleFrame<T>` is true when T or a base declares any member of that name, public
// or not, function or not, overloaded or not: a probe class with a member of the same name is
// mixed in with T, and the name becomes ambiguous exactly when T has one. `HandleFrameIsValid<T>`
// is true when that member is the one public, non-static `void HandleFrame()` of T or a base
// (noexcept allowed); trigger handlers take `(engine::Collider&)`. The class table
// (class_table.h) binds a handler that is valid and stops the build with the handler's name
// when one is not; the compiler shows the class in the instantiation that failed.
//
// The probe derives from T, so a component class must not be `final`.
#pragma once

#include <type_traits>

namespace engine {

class Collider;

// X(name, slot in ComponentClass) for each handler that takes no argument.
#define IRONSINK_PLAIN_HANDLERS(X)      \
  X(HandleCreate, on_create)            \
  X(HandleEnable, on_enable)            \
  X(HandleDisable, on_disable)          \
  X(HandleFirstFrame, on_first_frame)   \
  X(HandlePhysicsStep, on_physics_step) \
  X(HandleFrame, on_frame)              \
  X(HandleLateFrame, on_late_frame)     \
  X(HandleDestroy, on_destroy)

// X(name, slot in ComponentClass) for each handler that takes the other collider.
#define IRONSINK_TRIGGER_HANDLERS(X)      \
  X(HandleTriggerEntry, on_trigger_entry) \
  X(HandleTriggerExit, on_trigger_exit)

namespace detail {

// Whether P, the type of `&T::Name`, is a handler of signature Sig declared by T or a base.
template <class P, class T, class Sig>
inline constexpr bool kIsHandlerPointer = false;
template <class B, class T, class R, class... A>
inline constexpr bool kIsHandlerPointer<R (B::*)(A...), T, R(A...)> = std::is_base_of_v<B, T>;
template <class B, class T, class R, class... A>
inline constexpr bool kIsHandlerPointer<R (B::*)(A...) noexcept, T, R(A...)> =
    std::is_base_of_v<B, T>;

#define IRONSINK_HANDLER_PROBE(Name, Sig)                     \
  struct Name##Probe {                                        \
    void Name();                                              \
  };                                                          \
  template <class T>                                          \
  struct Name##Mix : T, Name##Probe {};                       \
  template <class T>                                          \
  concept Declares##Name = !std::is_final_v<T> && !requires { \
    &Name##Mix<T>::Name;                                      \
  };                                                          \
  template <class T>                                          \
  concept Name##IsValid = requires {                          \
    &T::Name;                                                 \
  }                                                           \
  &&kIsHandlerPointer<decltype(&T::Name), T, Sig>;

#define IRONSINK_PLAIN_PROBE(Name, slot) IRONSINK_HANDLER_PROBE(Name, void())
#define IRONSINK_TRIGGER_PROBE(Name, slot) IRONSINK_HANDLER_PROBE(Name, void(Collider&))
IRONSINK_PLAIN_HANDLERS(IRONSINK_PLAIN_PROBE)
IRONSINK_TRIGGER_HANDLERS(IRONSINK_TRIGGER_PROBE)
#undef IRONSINK_PLAIN_PROBE
#undef IRONSINK_TRIGGER_PROBE
#undef IRONSINK_HANDLER_PROBE

}  // namespace detail
}  // namespace engine
