// Reading a trace the engine wrote: JSON lines, one event a line.
#pragma once

#include <string>
#include <vector>

#include "engine/core/json.h"

namespace test_support {

// The events of trace text, in order; with `ev`, only the events of that name.
std::vector<engine::Json> TraceEvents(const std::string& text, const std::string& ev = "");

}  // namespace test_support
