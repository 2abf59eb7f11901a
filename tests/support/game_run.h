// A headless run of the real executable with an input script, and questions about its trace.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/json.h"

namespace test_support {

struct GameRun {
  std::vector<engine::Json> events;  // the trace, in order
  std::string output;                // standard output and standard error together

  // The events named `ev`.
  std::vector<engine::Json> Of(const std::string& ev) const;
  // The first event named `ev` later than `after` whose `key` is `value`.
  std::optional<engine::Json> First(const std::string& ev, const std::string& key,
                                    const engine::Json& value, double after = -1) const;
  // The first time `node` became active (`active`) or inactive, as its event.
  std::optional<engine::Json> Activation(const std::string& node, bool active) const;
  // The times at which `node` became active (`active`) or inactive.
  std::vector<double> Turned(const std::string& node, bool active) const;
  // The texts given to labels whose path ends with `node_suffix`, with their times.
  std::vector<std::pair<double, std::string>> TimedTexts(const std::string& node_suffix) const;
  std::vector<std::string> Texts(const std::string& node_suffix) const;
  // The last value stored under `key`, as its event.
  std::optional<engine::Json> Setting(const std::string& key) const;
  double LastTime() const;
};

// Plays `binary` headless with `script` (input lines) and `args`, tracing; expects exit 0.
// `name` names the run's files.
GameRun PlayScript(const std::string& binary, const std::string& name, const std::string& script,
                   const std::string& args);

}  // namespace test_support
