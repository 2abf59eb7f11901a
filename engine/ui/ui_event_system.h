// Turns the pointer into UI clicks: a press over a button and the release over the same button
// make one click. The button is the first one found from the topmost graphic under the pointer
// up through its ancestors; a graphic without a button above it catches the press and nothing
// is clicked. The raw pointer state in engine::Input is read, never consumed: game code sees
// every press and release as well.
#pragma once

#include <vector>

#include "engine/math/vector.h"
#include "engine/ui/ui_hit_test.h"

namespace engine {

class Button;
class Input;
class UiSystem;

class UiEventSystem {
 public:
  explicit UiEventSystem(UiSystem& ui) : ui_(ui) {}

  // Looks at this frame's press and release (a press first when both came in one frame).
  void Process(const Input& input);
  // The button under a pixel point that a press there would take, or null.
  Button* ButtonAt(Vec2 point);
  // The button the pointer went down on, until the release.
  Button* pressed() const { return pressed_; }
  // Drops a press on `button` (it was disabled, deactivated or destroyed).
  void Forget(const Button& button) {
    if (pressed_ == &button) pressed_ = nullptr;
  }

 private:
  UiSystem& ui_;
  Button* pressed_ = nullptr;
  std::vector<UiHit> hits_;
};

}  // namespace engine
