// The pictures a run was asked to take (--screenshot PATH --at SECONDS), by game time: after
// each frame, the ones whose time has come are taken from the frame just drawn. Any still
// waiting when the run ends are taken from its last frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/options.h"

namespace app {

class ScreenshotSchedule {
 public:
  ScreenshotSchedule() = default;
  explicit ScreenshotSchedule(std::vector<ScreenshotRequest> requests);

  bool empty() const { return pending_.empty(); }
  // Hands every request due by game time `now` (the end of the frame just run, in seconds) to
  // `take`, in time order, and forgets them. A frame of `frame_delta` seconds takes a request
  // whose time lies within half a frame of its end.
  void TakeDue(double now, double frame_delta,
               const std::function<void(const ScreenshotRequest&)>& take);
  // Hands over every request still waiting.
  void TakeRest(const std::function<void(const ScreenshotRequest&)>& take);

 private:
  std::vector<ScreenshotRequest> pending_;  // latest first
};

}  // namespace app
