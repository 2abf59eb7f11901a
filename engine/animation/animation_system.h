// The animation frame system: steps every enabled animator once a frame, in the order they
// were enabled. An animator enabled during the walk starts with the next frame.
#pragma once

#include <vector>

#include "engine/loop/frame_system.h"

namespace engine {

class Animator;
class Runtime;

class AnimationSystem : public FrameSystem {
 public:
  static constexpr FramePlace kPlace = FramePlace::kAnimation;

  explicit AnimationSystem(Runtime&) {}

  void Add(Animator* animator);
  void Remove(Animator* animator);
  std::size_t size() const;

  void Animate(float delta) override;

 private:
  std::vector<Animator*> animators_;  // null where one left during a walk
  bool walking_ = false;
};

}  // namespace engine
