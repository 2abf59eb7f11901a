// The argument of a method called by name: nothing, an int, a float or a text.
#pragma once

#include <string>
#include <variant>

namespace engine {

using MethodArg = std::variant<std::monostate, int, float, std::string>;

}  // namespace engine
