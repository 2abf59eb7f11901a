// The names of the engine's JSON types without the JSON library itself: enough for a header
// that passes JSON values by reference. Code that reads or builds values includes
// engine/core/json.h.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace engine {

using Json = nlohmann::json;
// Keeps keys in insertion order (the trace writes `t`, `frame` and `ev` first).
using OrderedJson = nlohmann::ordered_json;

}  // namespace engine
