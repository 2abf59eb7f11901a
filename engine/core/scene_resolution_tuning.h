// The numbers of the scene's adaptive resolution (engine/render/scene_resolution.h), from the
// project settings' "scene_resolution" object (project.json), each key optional:
// {"enabled": true, "max_pixel_ratio": 2, "step": 0.8, "min_scale": 0.3, "window_frames": 8,
//  "slow_frame_ms": 28, "fast_frame_ms": 18, "hold_frames": 120}.
#pragma once

namespace engine {

struct SceneResolutionTuning {
  bool enabled = true;
  float max_pixel_ratio = 2;  // the scene's pixels per point, at most
  float step = 0.8f;          // each step down multiplies the scale (per axis) by this
  float min_scale = 0.3f;     // the lowest scale (per axis) of the capped resolution
  int window_frames = 8;      // frames whose median interval decides a step
  float slow_frame_ms = 28;   // a median above this steps down
  float fast_frame_ms = 18;   // a median below this steps up
  int hold_frames = 120;      // frames after a step down before a step up
};

}  // namespace engine
