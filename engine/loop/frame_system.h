// A service the game loop drives at fixed points of every frame: the physics simulation, the
// animation update, drawing. Each is made on first use by Runtime::System<T>().
#pragma once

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
