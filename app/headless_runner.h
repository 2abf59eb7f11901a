// Plays the loaded scene without a window or sound on simulated time: every frame advances by
// 1 / the target frame rate, with no waiting on the clock.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/input/input_script.h"

namespace engine {
class Runtime;
}

namespace app {

struct HeadlessLimits {
  std::optional<double> seconds;
  std::optional<std::int64_t> frames;
};

class HeadlessRunner {
 public:
  HeadlessRunner(engine::Runtime& runtime, std::optional<engine::InputScript> script)
      : runtime_(runtime), script_(std::move(script)) {}

  // Called before each frame with the frame's simulated time, after the script's input, to
  // feed more input (the autoplay bot).
  void SetInputFeeder(std::function<void(double)> feeder) { feeder_ = std::move(feeder); }

  // Runs until a limit is reached (60 s when none is given) or the game asks to quit. Throws
  // InputScriptError when a scripted click names no node or several.
  void Run(const HeadlessLimits& limits);

  // Called just before every frame with its length, once its input is in (a recording hooks
  // in here).
  std::function<void(float)> before_frame;

  // Called after every frame (screenshots hook in here).
  std::function<void()> after_frame;

  // Asked after every frame (after `after_frame`): true ends the run there.
  std::function<bool()> stop_when;

 private:
  engine::Runtime& runtime_;
  std::optional<engine::InputScript> script_;
  std::function<void(double)> feeder_;
};

}  // namespace app
