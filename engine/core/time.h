// The time service: frame delta, fixed physics delta, time since start, target frame rate.
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  // Seconds since the previous frame; inside a physics step, the fixed step.
  float delta() const { return in_physics_step_ ? fixed_delta_ : frame_delta_; }
  float frame_delta() const { return frame_delta_; }
  float fixed_delta() const { return fixed_delta_; }
  // Simulated seconds since the first frame, at the start of this frame.
  double since_start() const { return since_start_; }
  // Seconds of physics time simulated so far.
  double physics_time() const { return physics_time_; }
  std::int64_t frame() const { return frame_; }
  bool in_physics_step() const { return in_physics_step_; }

  int target_frame_rate() const { return target_frame_rate_; }
  void SetTargetFrameRate(int fps) { target_frame_rate_ = fps > 0 ? fps : 60; }
  void SetFixedDelta(float seconds) { fixed_delta_ = seconds > 0 ? seconds : 0.02f; }

  // Driven by the game loop.
  void BeginFrame(float dt) {
    frame_delta_ = dt;
    since_start_ += dt;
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
  double physics_time_ = 0;
  std::int64_t frame_ = 0;
  int target_frame_rate_ = 60;
  bool in_physics_step_ = false;
};

}  // namespace engine
