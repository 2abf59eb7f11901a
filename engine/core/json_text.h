// Reading JSON text that comes from outside the program (content files, sheets, books,
// definitions, scripts, downloads). Every way the JSON library can fail on such text -- bad
// syntax, a number too large for a double ("1e999"), a value nested deeper than kMaxJsonDepth --
// comes out of ParseJsonText as one JsonTextError whose message says what is wrong and where
// ("number too large: 1e999 at line 3, column 14"). A loader turns it into its own error with
// ParseJsonTextAs, so no library exception ever leaves a loader.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/json.h"

namespace engine {

// Deeper than any file of ours (a node 64 levels down sits about 130 levels deep); shallow
// enough that every reader walking a document by recursion stays far from the stack's end.
inline constexpr int kMaxJsonDepth = 512;

class JsonTextError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Parses `text`; throws JsonTextError with the reason and the place (never a library error).
Json ParseJsonText(std::string_view text);

// The same, throwing `Error(prefix + reason)` instead, e.g.
//   ParseJsonTextAs<AssetError>(text, file + ": not valid JSON: ").
template <class Error>
Json ParseJsonTextAs(std::string_view text, const std::string& prefix) {
  try {
    return ParseJsonText(text);
  } catch (const JsonTextError& e) {
    throw Error(prefix + e.what());
  }
}

// How deeply `value` nests (a number or a text is 1, [] is 1, [[1]] is 3), counted without
// recursion and given up once past `stop_after`: the result is then stop_after + 1.
int JsonDepth(const Json& value, int stop_after);

}  // namespace engine
