#include "engine/input/input.h"

namespace engine {

void Input::FeedPointerDown(Vec2 position) {
  position_ = position;
  if (!held_) frame_.pressed = step_.pressed = true;
  held_ = true;
}

void Input::FeedPointerUp() {
  if (held_) frame_.released = step_.released = true;
  held_ = false;
}

void Input::FeedKey(const std::string& key, bool down) {
  if (down) {
    if (keys_held_.insert(key).second) {
      frame_.keys_pressed.insert(key);
      step_.keys_pressed.insert(key);
    }
  } else if (keys_held_.erase(key) > 0) {
    frame_.keys_released.insert(key);
    step_.keys_released.insert(key);
  }
}

void Input::EdgeSet::Clear() {
  pressed = released = false;
  keys_pressed.clear();
  keys_released.clear();
}

void Input::EndPhysicsStep() {
  in_step_ = false;
  step_.Clear();
}

void Input::EndFrame() {
  frame_.Clear();
}

}  // namespace engine
