// Shared callables that do nothing. Every callback field starts with one, so it is never
// empty; each signature has one instance for the whole process.
#pragma once

#include <functional>

namespace engine {

template <class... Args>
const std::function<void(Args...)>& DoNothing() {
  static const std::function<void(Args...)> nothing = [](Args...) {};
  return nothing;
}

}  // namespace engine
