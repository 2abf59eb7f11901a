// The time service: frame delta, fixed physics delta, time since start, game time, target
// frame rate. While the game is paused frames go on, but game time stands still: delta() is 0
// outside physics steps (and no physics step runs) and game_time() does not advance.
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  // Game seconds since the previous frame (0 in a paused frame); inside a physics step, the
  // fixed step.
  float delta() const {
    if (in_physics_step_) return fixed_delta_;
    return paused_ ? 0.0f : frame_delta_;
  }
  // The frame's length on the run's clock, paused or not.
  float frame_delta() const { return frame_delta_; }
  float fixed_delta() const { return fixed_delta_; }
  // Seconds of the run's clock since the first frame, at the start of this frame, paused
  // frames included (input scripts, screenshots and the trace go by it).
  double since_start() const { return since_start_; }
  // Game seconds: since_start() without the paused frames. Routines, delayed calls and
  // delayed destruction wait on it.
  double game_time() const { return game_time_; }
  // Whether this frame is paused.
  bool paused() const { return paused_; }
  // Seconds of physics time simulated so far.
  double physics_time() const { return physics_time_; }
  std::int64_t frame() const { return frame_; }
  bool in_physics_step() const { return in_physics_step_; }

  int target_frame_rate() const { return target_frame_rate_; }
  void SetTargetFrameRate(int fps) { target_frame_rate_ = fps > 0 ? fps : 60; }
  void SetFixedDelta(float seconds) { fixed_delta_ = seconds > 0 ? seconds : 0.02f; }

  // Driven by the game loop.
  void BeginFrame(float dt, bool paused = false) {
    frame_delta_ = dt;
    paused_ = paused;
    since_start_ += dt;
    if (!paused) game_time_ += dt;
    ++frame_;
  }
  void BeginPhysicsStep() { in_physics_step_ = true; }
  void EndPhysicsStep() {
    in_physics_step_ = false;
    physics_time_ += fixed_delta_;
  }

 private:
  float frame_delta_ = 0;
  float fixed_delta_ = 0.02f;
  double since_start_ = 0;
  double game_time_ = 0;
  double physics_time_ = 0;
  std::int64_t frame_ = 0;
  int target_frame_rate_ = 60;
  bool in_physics_step_ = false;
  bool paused_ = false;
};

}  // namespace engine
