// Keeps frames a fixed period apart on the real clock: after each frame it says how long to
// wait before the next one starts. A frame that runs late by more than a whole period starts the
// count again from now instead of rushing the following frames to catch up.
#pragma once

namespace engine {

class FramePacer {
 public:
  explicit FramePacer(int frames_per_second);

  double period() const { return period_; }
  void SetRate(int frames_per_second);
  // `now` in seconds on a steady clock at the end of a frame; returns the seconds to wait (0 or
  // more) before the next frame starts.
  double WaitAfterFrame(double now);

 private:
  double period_;
  double next_start_ = -1;  // none yet
};

}  // namespace engine
