// The engine's JSON value type. Content files, the trace and the library's sheet readers all
// use it; this is the one place that names the JSON library.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::json;
// Keeps keys in insertion order (the trace writes `t`, `frame` and `ev` first).
using OrderedJson = nlohmann::ordered_json;

}  // namespace engine
