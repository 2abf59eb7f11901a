/*
 * Passes each message to standard error, when the console is on and the level reaches its
 * threshold, and then to every sink, which the threshold does not affect.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::kInfo:
      return "info";
    case LogLevel::kWarning:
      return "warning";
    case LogLevel::kError:
      return "error";
  }
  return "info";
}

void Log::Write(LogLevel level, std::string_view message) {
  // Both printf-style output and the sinks need a std::string, not a view.
  std::string line(message);
  if (console_ && level >= console_level_) {
    std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), line.c_str());
  }
  for (auto& sink : sinks_)
    sink(level, line);
}

}  // namespace engine
