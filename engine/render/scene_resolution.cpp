/*
 * Lowers or raises the drawn resolution from measured frame times. FeedFrame gathers intervals
 * until a window is full, then moves the level by at most one on their median. Scale only reads
 * that level, so it can be called at any time between frames.
 */
#include "engine/render/scene_resolution.h"

#include <algorithm>
#include <cmath>

namespace engine {

SceneResolution::SceneResolution(SceneResolutionTuning tuning) : tuning_(tuning) {
  // A step below 1 keeps the logarithm that divides below away from zero. With step 0.8 and
  // min_scale 0.5 the quotient is about 3.1, so the lowest level is 3 (scale 0.512).
  tuning_.step = std::clamp(tuning_.step, 0.1f, 0.99f);
  tuning_.min_scale = std::clamp(tuning_.min_scale, 0.05f, 1.0f);
  tuning_.window_frames = std::max(1, tuning_.window_frames);
  tuning_.hold_frames = std::max(0, tuning_.hold_frames);
  tuning_.max_pixel_ratio = std::max(0.1f, tuning_.max_pixel_ratio);
  // The last step whose scale is not below the lowest.
  lowest_level_ =
      static_cast<int>(std::floor(std::log(tuning_.min_scale) / std::log(tuning_.step) + 1e-4f));
  hold_ = tuning_.hold_frames;
  window_.reserve(static_cast<std::size_t>(tuning_.window_frames));
}

void SceneResolution::FeedFrame(double seconds) {
  if (!tuning_.enabled || !(seconds > 0) || !std::isfinite(seconds)) return;
  ++since_change_;
  window_.push_back(static_cast<float>(seconds * 1000));
  if (static_cast<int>(window_.size()) < tuning_.window_frames) return;
  std::nth_element(window_.begin(), window_.begin() + window_.size() / 2, window_.end());
  const float median = window_[window_.size() / 2];
  window_.clear();
  if (median > tuning_.slow_frame_ms && level_ < lowest_level_) {
    // A step up that the GPU could not hold: wait longer before the next.
    if (raised_ && since_change_ <= 2 * tuning_.window_frames)
      hold_ = std::min(hold_ * 2, tuning_.hold_frames * 8);
    ++level_;
    raised_ = false;
    since_change_ = 0;
  } else if (median < tuning_.fast_frame_ms && level_ > 0 && (raised_ || since_change_ >= hold_)) {
    // While raised_ is set, one fast window is enough for a further step; the hold applies only
    // after a step down.
    --level_;
    raised_ = true;
    since_change_ = 0;
  }
}

float SceneResolution::Scale(float pixel_ratio) const {
  if (!tuning_.enabled) return 1;
  // The cap and the step multiply: ratio 3, maximum 2, step 0.8 and level 1 give 0.667 * 0.8 =
  // 0.533.
  float cap = pixel_ratio > tuning_.max_pixel_ratio ? tuning_.max_pixel_ratio / pixel_ratio : 1;
  return std::min(1.0f, cap * std::pow(tuning_.step, static_cast<float>(level_)));
}

}  // namespace engine
