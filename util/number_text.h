// Numbers as the game's labels show them.
#pragma once

#include <string>

namespace number_text {

// value with one decimal, e.g. 1500 -> "1500.0", 2.25 -> "2.2" (as printf's "%.1f" rounds).
std::string OneDecimal(float value);

}  // namespace number_text
