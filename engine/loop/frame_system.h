// A part of the engine the game loop drives at fixed points of every frame: the physics
// simulation, the UI, the animation update, sound. Each is made on first use by
// Runtime::System<T>() and declares its place in the frame, `static constexpr FramePlace
// kPlace`, from engine/loop/frame_place.h; the runtime keeps its systems in that order.
// Parts with no per-frame work (the screen, the player's preferences) are services instead
// (Runtime::Service<T>()).
#pragma once

#include "engine/loop/frame_place.h"

namespace engine {

class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  // After the physics-step handlers of one physics step: advance the simulation.
  virtual void Simulate(float /*fixed_delta*/) {}
  // After the simulation of one physics step: trigger handlers and the like.
  virtual void AfterSimulate() {}
  // After the per-frame handlers, routines and delayed calls.
  virtual void Animate(float /*delta*/) {}
  // After the late per-frame handlers.
  virtual void Draw() {}
};

}  // namespace engine
