// The resolution the 3D scene is drawn at, adapted to hold the frame rate on a slow GPU: the
// scene's pixel ratio (its pixels per point of the window) is capped, then the scale is lowered
// a step while frames run long and raised a step while they run short. The renderer draws the
// scene at that scale and stretches it over the game's screen, and the UI over it at the full
// resolution (Renderer::SetSceneScale). Only the drawing changes: the screen's size, the game,
// its traces and recordings do not see it.
//
// Fed the interval of every frame shown; every `window_frames` frames the median of them
// decides. After a step down a step up waits `hold_frames` frames, twice as long each time a
// step up was followed at once by a step down (at most eight times), so that a scale the GPU
// cannot hold is not tried again every few frames.
#pragma once

#include <vector>

#include "engine/core/scene_resolution_tuning.h"

namespace engine {

class SceneResolution {
 public:
  explicit SceneResolution(SceneResolutionTuning tuning = {});

  // One frame shown `seconds` after the one before.
  void FeedFrame(double seconds);
  // The share of the drawable's pixels per axis to draw the scene at (at most 1), for a drawable
  // of `pixel_ratio` pixels per point; 1 when the control is off.
  float Scale(float pixel_ratio) const;
  // 0 at the capped resolution, one more for each step down.
  int level() const { return level_; }
  int lowest_level() const { return lowest_level_; }
  const SceneResolutionTuning& tuning() const { return tuning_; }

 private:
  SceneResolutionTuning tuning_;
  int level_ = 0;
  int lowest_level_ = 0;
  std::vector<float> window_;  // the current window's intervals, ms
  int since_change_ = 0;       // frames
  int hold_ = 0;               // frames
  bool raised_ = false;        // the last change was a step up
};

}  // namespace engine
