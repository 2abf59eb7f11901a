// A quick reader for well-formed JSON text: it builds the same document as the JSON library's
// own parser, several times faster, and gives up (returns none) on any text it does not read
// itself -- bad syntax, a number beyond a double, a "\u" escape, values nested deeper than
// kMaxJsonDepth levels -- so that ParseJsonText hands that text to its own depth check and the
// library, whose parser reads the rest and words the error with its place.
#pragma once

#include <optional>
#include <string_view>

#include "engine/core/json.h"

namespace engine {

// The document of `text`, or none.
std::optional<Json> ReadWellFormedJson(std::string_view text);

}  // namespace engine
