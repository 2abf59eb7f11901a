/*
 * Turns numbers into label text: printf formatting for one decimal, digit-by-digit building for
 * comma-grouped whole numbers.
 */
#include "util/number_text.h"

#include <cstdio>

namespace number_text {

std::string OneDecimal(float value) {
  // The longest finite float needs 43 characters, sign and terminator included.
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
  return text;
}

std::string Grouped(long long value) {
  const bool negative = value < 0;
  // From the unsigned magnitude, so that the lowest value has one too.
  unsigned long long rest = negative ? 0ULL - static_cast<unsigned long long>(value)
                                     : static_cast<unsigned long long>(value);
  std::string digits;
  int in_group = 0;
  do {
    // Added only once another digit follows, so 1250 builds "052,1" before the reversal and 100
    // gets no comma.
    if (in_group == 3) {
      digits += ',';
      in_group = 0;
    }
    digits += static_cast<char>('0' + rest % 10);
    rest /= 10;
    ++in_group;
  } while (rest > 0);
  if (negative) digits += '-';
  return std::string(digits.rbegin(), digits.rend());
}

}  // namespace number_text
