// Pointer and key state for one frame. Positions are screen pixels with the origin at the
// bottom-left and y up. Fed by the platform or by an input script before each frame.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "engine/math/vector.h"

namespace engine {

class Input {
 public:
  // Pointer button 0 (a finger, or the left mouse button).
  bool PointerHeld() const { return held_; }
  bool PointerPressed() const { return pressed_; }
  bool PointerReleased() const { return released_; }
  Vec2 PointerPosition() const { return position_; }

  // Keys by name: "W", "A", "S", "D", "M", "Escape", "F1", ...
  bool KeyHeld(std::string_view key) const { return keys_held_.count(std::string(key)) > 0; }
  bool KeyPressed(std::string_view key) const { return keys_pressed_.count(std::string(key)) > 0; }
  bool KeyReleased(std::string_view key) const {
    return keys_released_.count(std::string(key)) > 0;
  }

  void FeedPointerDown(Vec2 position);
  void FeedPointerMove(Vec2 position) { position_ = position; }
  void FeedPointerUp();
  void FeedKey(const std::string& key, bool down);
  // Clears the pressed and released flags once a frame has seen them.
  void EndFrame();

 private:
  bool held_ = false, pressed_ = false, released_ = false;
  Vec2 position_{};
  std::set<std::string, std::less<>> keys_held_, keys_pressed_, keys_released_;
};

}  // namespace engine
