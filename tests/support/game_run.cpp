/*
 * Plays an input script through the real executable and answers questions about the trace it
 * leaves. PlayScript passes the script and the trace through temporary files; the queries then
 * scan the loaded events from the start, so their results keep the order of the trace.
 */
#include "tests/support/game_run.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/game_process.h"

namespace test_support {
namespace {

// The size check comes first because the subtraction would wrap round for a tail longer than s.
// Whole path parts are not required: "BigTimer" ends with "Timer".
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::vector<engine::Json> GameRun::Of(const std::string& ev) const {
  std::vector<engine::Json> out;
  for (const engine::Json& e : events)
    if (e["ev"] == ev) out.push_back(e);
  return out;
}

// The comparison with after is strict, so passing the time of one match finds the next later one
// but skips others at that same time.
std::optional<engine::Json> GameRun::First(const std::string& ev, const std::string& key,
                                           const engine::Json& value, double after) const {
  for (const engine::Json& e : events)
    if (e["ev"] == ev && e.contains(key) && e[key] == value && double(e["t"]) > after) return e;
  return std::nullopt;
}

std::optional<engine::Json> GameRun::Activation(const std::string& node, bool active) const {
  for (const engine::Json& e : events)
    if (e["ev"] == "active" && e["node"] == node && e["active"] == active) return e;
  return std::nullopt;
}

std::vector<double> GameRun::Turned(const std::string& node, bool active) const {
  std::vector<double> out;
  for (const engine::Json& e : Of("active"))
    if (e["node"] == node && e["active"] == active) out.push_back(e["t"]);
  return out;
}

// Labels whose paths share the ending are merged into one list.
std::vector<std::pair<double, std::string>> GameRun::TimedTexts(
    const std::string& node_suffix) const {
  std::vector<std::pair<double, std::string>> out;
  for (const engine::Json& e : Of("text"))
    if (EndsWith(e["node"].get<std::string>(), node_suffix))
      out.emplace_back(double(e["t"]), e["text"].get<std::string>());
  return out;
}

std::vector<std::string> GameRun::Texts(const std::string& node_suffix) const {
  std::vector<std::string> out;
  for (auto& timed : TimedTexts(node_suffix))
    out.push_back(timed.second);
  return out;
}

// Only "set" events count, so any other operation on the key leaves the earlier value as the
// answer.
std::optional<engine::Json> GameRun::Setting(const std::string& key) const {
  std::optional<engine::Json> last;
  for (const engine::Json& e : Of("settings"))
    if (e["op"] == "set" && e["key"] == key) last = e;
  return last;
}

double GameRun::LastTime() const {
  return events.empty() ? 0 : double(events.back()["t"]);
}

GameRun PlayScript(const std::string& binary, const std::string& name, const std::string& script,
                   const std::string& args) {
  auto input = TempPath(name + ".input.jsonl");
  // The unnamed stream closes at the end of this statement, so the script is fully written before
  // the game opens it.
  std::ofstream(input) << script;
  auto trace = TempPath(name + ".trace.jsonl");
  auto r = RunGame(
      binary, "--headless --input " + input.string() + " --trace " + trace.string() + " " + args);
  // A failed run is recorded but does not stop here, so the caller still gets its events and
  // output.
  EXPECT_EQ(r.code, 0) << r.output;
  return {ReadTrace(trace), r.output};
}

}  // namespace test_support
