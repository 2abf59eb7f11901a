/*
 * Turns window presses, moves and releases into game input by remembering where the held press
 * began, so that this state decides which later events pass.
 */
#include "engine/platform/framed_pointer.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/view/screen_frame.h"

namespace engine {

Vec2 FramedPointer::Clamped(Vec2 p) const {
  return WindowToFrame(
      {std::clamp(p.x, frame_.x, frame_.x_max()), std::clamp(p.y, frame_.y, frame_.y_max())},
      frame_);
}

void FramedPointer::Down(Input& input, Vec2 p) {
  // A second press while one is held is ignored.
  if (press_ != Press::kNone) return;
  if (!frame_.Contains(p)) {
    press_ = Press::kInBar;
    return;
  }
  press_ = Press::kInGame;
  input.FeedPointerDown(WindowToFrame(p, frame_));
}

void FramedPointer::Move(Input& input, Vec2 p) {
  if (press_ == Press::kInGame)
    input.FeedPointerMove(Clamped(p));
  else if (press_ == Press::kNone && frame_.Contains(p))
    input.FeedPointerMove(WindowToFrame(p, frame_));
}

void FramedPointer::Up(Input& input, Vec2 p) {
  const Press was = press_;
  press_ = Press::kNone;
  if (was != Press::kInGame) return;
  // The move comes first so that the release happens at the final, clamped place.
  input.FeedPointerMove(Clamped(p));
  input.FeedPointerUp();
}

}  // namespace engine
