// The engine's JSON value type. Content files, the trace and the library's sheet readers all
// use it; this file and json_fwd.h are the only places that name the JSON library.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/json_fwd.h"
