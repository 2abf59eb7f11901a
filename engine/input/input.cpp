#include "engine/input/input.h"

namespace engine {

void Input::FeedPointerDown(Vec2 position) {
  position_ = position;
  if (!held_) pressed_ = true;
  held_ = true;
}

void Input::FeedPointerUp() {
  if (held_) released_ = true;
  held_ = false;
}

void Input::FeedKey(const std::string& key, bool down) {
  if (down) {
    if (keys_held_.insert(key).second) keys_pressed_.insert(key);
  } else if (keys_held_.erase(key) > 0) {
    keys_released_.insert(key);
  }
}

void Input::EndFrame() {
  pressed_ = released_ = false;
  keys_pressed_.clear();
  keys_released_.clear();
}

}  // namespace engine
