/*
 * Keeps the animators in a list that may change while it is walked: a removal during the walk only
 * blanks its slot, so the indices hold, and the blanks are erased at the end.
 */
#include "engine/animation/animation_system.h"

#include <algorithm>

#include "engine/animation/animator.h"

namespace engine {

void AnimationSystem::Add(Animator* animator) {
  animators_.push_back(animator);
}

void AnimationSystem::Remove(Animator* animator) {
  auto it = std::find(animators_.begin(), animators_.end(), animator);
  if (it == animators_.end()) return;
  if (walking_)
    *it = nullptr;
  else
    animators_.erase(it);
}

std::size_t AnimationSystem::size() const {
  return static_cast<std::size_t>(std::count_if(animators_.begin(), animators_.end(),
                                                [](Animator* a) { return a != nullptr; }));
}

void AnimationSystem::Animate(float delta) {
  walking_ = true;
  // Walked by index, as an Add during the walk may reallocate the list.
  std::size_t count = animators_.size();
  for (std::size_t i = 0; i < count; ++i)
    if (Animator* a = animators_[i]) a->Step(delta);
  walking_ = false;
  std::erase(animators_, nullptr);
}

}  // namespace engine
