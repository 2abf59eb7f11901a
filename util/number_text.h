// Numbers as the game's labels show them.
#pragma once

#include <string>

namespace number_text {

// value with one decimal, e.g. 1500 -> "1500.0", 2.25 -> "2.2" (as printf's "%.1f" rounds).
std::string OneDecimal(float value);
// A whole number with its thousands set apart by commas, e.g. 1250 -> "1,250", -5 -> "-5".
std::string Grouped(long long value);

}  // namespace number_text
