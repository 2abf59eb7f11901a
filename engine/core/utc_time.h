// Wall-clock times as text: ISO 8601 in UTC with milliseconds, "2026-12-24T18:05:09.042Z".
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace engine {

using WallClock = std::function<std::chrono::system_clock::time_point()>;

// The system clock; a test hands its own WallClock to whatever takes one.
WallClock SystemWallClock();

// Times before 1970 and after 9999 are written as the nearest of those years' ends.
std::string FormatUtcTime(std::chrono::system_clock::time_point time);

}  // namespace engine
