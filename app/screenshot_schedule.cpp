/*
 * Holds the waiting requests sorted latest first, so the next one due is at the back and leaves by
 * a plain pop_back.
 */
#include "app/screenshot_schedule.h"

#include <algorithm>

namespace app {

ScreenshotSchedule::ScreenshotSchedule(std::vector<ScreenshotRequest> requests)
    : pending_(std::move(requests)) {
  std::stable_sort(
      pending_.begin(), pending_.end(),
      [](const ScreenshotRequest& a, const ScreenshotRequest& b) { return a.at > b.at; });
}

void ScreenshotSchedule::TakeDue(double now, double frame_delta,
                                 const std::function<void(const ScreenshotRequest&)>& take) {
  // With now at 2.0 and a frame of 0.1, a request for 2.04 is taken and one for 2.06 waits.
  while (!pending_.empty() && pending_.back().at <= now + frame_delta * 0.5) {
    ScreenshotRequest r = std::move(pending_.back());
    // The request was moved out first, since this destroys its slot.
    pending_.pop_back();
    take(r);
  }
}

void ScreenshotSchedule::TakeRest(const std::function<void(const ScreenshotRequest&)>& take) {
  while (!pending_.empty()) {
    ScreenshotRequest r = std::move(pending_.back());
    pending_.pop_back();
    take(r);
  }
}

}  // namespace app
