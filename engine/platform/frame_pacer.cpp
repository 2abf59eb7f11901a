/*
 * Moves a planned start time forward one period per frame and returns what remains until then.
 */
#include "engine/platform/frame_pacer.h"

namespace engine {

FramePacer::FramePacer(int frames_per_second) : period_(0) {
  SetRate(frames_per_second);
}

void FramePacer::SetRate(int frames_per_second) {
  // A rate of zero or less means 60, which also keeps the division defined.
  period_ = 1.0 / (frames_per_second > 0 ? frames_per_second : 60);
}

double FramePacer::WaitAfterFrame(double now) {
  if (next_start_ < 0) next_start_ = now;
  next_start_ += period_;
  if (now > next_start_ + period_) next_start_ = now;  // far behind: start again from here
  double wait = next_start_ - now;
  return wait > 0 ? wait : 0;
}

}  // namespace engine
