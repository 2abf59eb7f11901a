// A scripted input for headless runs: JSON lines, each a time `t` in simulated seconds and one
// action:
//   {"t":1.0,"pointer":"down","x":540,"y":900}
//   {"t":1.2,"pointer":"move","x":540,"y":1300}
//   {"t":3,"pointer":"up"}
//   {"t":2,"key":"W","down":true}
//   {"t":5,"focus":false}          the game loses the player's attention (focus)
//   {"t":9,"focus":true}           and gets it back
//   {"t":4,"click":"ButtonTimer"}   press and release at the centre of that UI node
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/math/vector.h"

namespace engine {

class Input;
class Scene;
class Node;

class InputScriptError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

class InputScript {
 public:
  struct Action {
    enum class Kind { kPointerDown, kPointerMove, kPointerUp, kKey, kFocus, kClick };
    double t = 0;
    Kind kind = Kind::kPointerMove;
    Vec2 position{};
    std::string key;    // key name, or the node named by a click
    bool down = false;  // kKey: pressed; kFocus: focused
    int line = 0;
  };
  // Where a node is on screen, in pixels; none when it cannot be clicked.
  using Locator = std::function<std::optional<Vec2>(const Node&)>;

  // Reads the whole script; a malformed line throws, naming the line number and the reason.
  static InputScript Parse(const std::string& text);
  // Reads and parses a script file; anything but a readable regular file (missing, a folder, a
  // device, unreadable) throws, naming the path and what is wrong with it.
  static InputScript Load(const std::string& file);

  // Feeds every action due by `now` into `input`. A click presses in this frame and releases
  // in the next. A click on an unknown or ambiguous node throws.
  void Apply(double now, Input& input, const Scene& scene, const Locator& locate);
  bool finished() const { return next_ >= actions_.size() && !release_pending_; }
  const std::vector<Action>& actions() const { return actions_; }

 private:
  std::vector<Action> actions_;
  std::size_t next_ = 0;
  bool release_pending_ = false;
};

}  // namespace engine
