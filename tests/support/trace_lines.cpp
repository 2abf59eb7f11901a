/*
 * Splits trace text at newlines, skips empty lines and parses the rest as JSON, keeping events
 * whose "ev" matches, or all for an empty name.
 */
#include "tests/support/trace_lines.h"

#include <sstream>

namespace test_support {

std::vector<engine::Json> TraceEvents(const std::string& text, const std::string& ev) {
  std::vector<engine::Json> events;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    engine::Json j = engine::Json::parse(line);
    if (ev.empty() || j["ev"] == ev) events.push_back(std::move(j));
  }
  return events;
}

}  // namespace test_support
