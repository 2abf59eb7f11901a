// Plays a recorded run's frames on simulated time: before each frame, the screen change and the
// input that the recording holds for it, then the frame with its recorded length.
#pragma once

#include <functional>
#include <vector>

#include "app/headless_runner.h"
#include "app/replay.h"

namespace engine {
class Runtime;
}

namespace app {

class ReplayRunner {
 public:
  ReplayRunner(engine::Runtime& runtime, std::vector<ReplayFrame> frames)
      : runtime_(runtime), frames_(std::move(frames)) {}

  // Plays every recorded frame, or fewer when a limit comes first.
  void Run(const HeadlessLimits& limits);

  // Called after every frame (screenshots hook in here).
  std::function<void()> after_frame;

 private:
  engine::Runtime& runtime_;
  std::vector<ReplayFrame> frames_;
};

}  // namespace app
