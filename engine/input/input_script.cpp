/*
 * Parses a JSON-lines script into a time-ordered list of actions and replays it into an Input.
 * Parse checks every line before anything is fed, so malformed text fails early, while click
 * targets are looked up only when the click falls due. Apply moves one cursor through the list and
 * is meant to be called once a frame, because a click's release is fed by the call after its
 * press.
 */
#include "engine/input/input_script.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/json.h"
#include "engine/core/json_text.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

std::string LineError(int line, const std::string& reason) {
  return "input script line " + std::to_string(line) + ": " + reason;
}

double Number(const Json& j, const char* key, int line) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number())
    throw InputScriptError(LineError(line, std::string("\"") + key + "\" must be a number"));
  return it->get<double>();
}

}  // namespace

InputScript InputScript::Parse(const std::string& text) {
  InputScript script;
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  double last_t = 0;
  while (std::getline(in, raw)) {
    // Blank lines are counted too, so an error names the line as an editor shows it.
    ++line;
    if (raw.find_first_not_of(" \t\r") == std::string::npos) continue;
    Json j = ParseJsonTextAs<InputScriptError>(raw, LineError(line, "not JSON: "));
    if (!j.is_object()) throw InputScriptError(LineError(line, "must be a JSON object"));
    Action a;
    a.line = line;
    a.t = Number(j, "t", line);
    if (a.t < 0) throw InputScriptError(LineError(line, "\"t\" must not be negative"));
    // Apply stops at the first action not yet due, so the list must be sorted. Equal times are
    // allowed and keep their file order.
    if (a.t < last_t) throw InputScriptError(LineError(line, "times must not go backwards"));
    last_t = a.t;
    // Each contains adds 0 or 1, so a line with no action and a line with two are both refused.
    int kinds =
        j.contains("pointer") + j.contains("key") + j.contains("focus") + j.contains("click");
    if (kinds != 1)
      throw InputScriptError(
          LineError(line, "needs exactly one of \"pointer\", \"key\", \"focus\", \"click\""));
    if (j.contains("pointer")) {
      if (!j["pointer"].is_string())
        throw InputScriptError(LineError(line, "\"pointer\" must be text"));
      std::string p = j["pointer"];
      if (p == "down") {
        a.kind = Action::Kind::kPointerDown;
      } else if (p == "move") {
        a.kind = Action::Kind::kPointerMove;
      } else if (p == "up") {
        a.kind = Action::Kind::kPointerUp;
      } else {
        throw InputScriptError(LineError(line, "\"pointer\" must be \"down\", \"move\" or \"up\""));
      }
      // A pointer up needs no x and y, since the release is fed without a position.
      if (a.kind != Action::Kind::kPointerUp)
        a.position = {static_cast<float>(Number(j, "x", line)),
                      static_cast<float>(Number(j, "y", line))};
    } else if (j.contains("key")) {
      if (!j["key"].is_string() || j["key"].get<std::string>().empty())
        throw InputScriptError(LineError(line, "\"key\" must be a key name"));
      if (!j.contains("down") || !j["down"].is_boolean())
        throw InputScriptError(LineError(line, "\"down\" must be true or false"));
      a.kind = Action::Kind::kKey;
      a.key = j["key"];
      a.down = j["down"];
    } else if (j.contains("focus")) {
      if (!j["focus"].is_boolean())
        throw InputScriptError(LineError(line, "\"focus\" must be true or false"));
      a.kind = Action::Kind::kFocus;
      a.down = j["focus"];
    } else {
      if (!j["click"].is_string() || j["click"].get<std::string>().empty())
        throw InputScriptError(LineError(line, "\"click\" must name a UI node"));
      a.kind = Action::Kind::kClick;
      a.key = j["click"];
    }
    script.actions_.push_back(std::move(a));
  }
  return script;
}

InputScript InputScript::Load(const std::string& file) {
  // A folder opens as a stream that reads nothing, so it is refused by kind first.
  std::error_code error;
  // Passing an error code keeps status from throwing its own exception type, so callers see a
  // failure here as an InputScriptError.
  const auto status = std::filesystem::status(file, error);
  if (error || !std::filesystem::exists(status))
    throw InputScriptError("cannot read the input script \"" + file +
                           "\": there is no such file; give a file of JSON lines");
  if (!std::filesystem::is_regular_file(status))
    throw InputScriptError(
        "cannot read the input script \"" + file +
        "\": it is not a file (a folder or a device); give a file of JSON lines");
  std::ifstream in(file, std::ios::binary);
  if (!in)
    throw InputScriptError("cannot read the input script \"" + file +
                           "\": it cannot be opened for reading; check its permissions");
  std::stringstream ss;
  ss << in.rdbuf();
  // An empty file is not a failure: the insertion then marks only ss as failed, and Parse returns
  // a script with no actions, which counts as finished at once.
  if (in.bad())
    throw InputScriptError("cannot read the input script \"" + file + "\": reading it failed");
  return Parse(ss.str());
}

void InputScript::Apply(double now, Input& input, const Scene& scene, const Locator& locate) {
  // A press from the previous call is let go before anything else is fed.
  if (release_pending_) {
    input.FeedPointerUp();
    release_pending_ = false;
    // The release frame takes no other click; later actions wait one frame.
    return;
  }
  // The tolerance covers rounding in summed frame times: ten steps of 0.1 add up to just under 1,
  // and an action at t 1 should still run in that frame.
  while (next_ < actions_.size() && actions_[next_].t <= now + 1e-9) {
    const Action& a = actions_[next_++];
    switch (a.kind) {
      case Action::Kind::kPointerDown:
        input.FeedPointerDown(a.position);
        break;
      case Action::Kind::kPointerMove:
        input.FeedPointerMove(a.position);
        break;
      case Action::Kind::kPointerUp:
        input.FeedPointerUp();
        break;
      case Action::Kind::kKey:
        input.FeedKey(a.key, a.down);
        break;
      case Action::Kind::kFocus:
        input.FeedFocus(a.down);
        break;
      case Action::Kind::kClick: {
        // The name must match exactly one node, as a guess among several could press the wrong
        // one. These checks and the locating come before the press, so a failed click leaves no
        // pointer held.
        std::vector<Node*> found = scene.FindBySuffix(a.key);
        if (found.empty())
          throw InputScriptError(LineError(a.line, "no node \"" + a.key + "\" to click"));
        if (found.size() > 1)
          throw InputScriptError(LineError(a.line, "\"" + a.key + "\" names " +
                                                       std::to_string(found.size()) +
                                                       " nodes; give more of its path"));
        // Without a locator no node has a position, so any click throws.
        std::optional<Vec2> at = locate ? locate(*found.front()) : std::nullopt;
        if (!at) throw InputScriptError(LineError(a.line, "\"" + a.key + "\" is not on screen"));
        input.FeedPointerDown(*at);
        // Press and release are split so that a frame can see the pointer held. With a click and a
        // key both at t 4, the press comes in one frame, the release in the next and the key in
        // the one after.
        release_pending_ = true;
        return;  // the release comes next frame
      }
    }
  }
}

}  // namespace engine
