/*
 * Formats through a 64-byte stack buffer, enough for the largest float's 39 integer digits.
 */
#include "util/number_text.h"

#include <cstdio>

namespace number_text {

std::string OneDecimal(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
  return text;
}

}  // namespace number_text
