// The pointer of a window that shows the game in a frame (engine/view/screen_frame.h), fed to
// the game in the frame's screen pixels. Plain code: the window feeds it the positions its
// platform reports, converted to window pixels from the bottom-left.
//
// - A press in a bar is outside the game: neither it, its moves nor its release reach the input.
// - A press inside the frame goes in; while it is held its moves and its release go in too,
//   held to the frame's edge, so a drag that leaves the frame ends where it left.
// - Moves with nothing pressed go in when they are inside the frame and are dropped in a bar.
// - A new frame (a resized window) keeps a held press going, mapped into the new frame.
#pragma once

#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine {

class Input;

class FramedPointer {
 public:
  // The game's screen in window pixels.
  void SetFrame(Rect frame) { frame_ = frame; }
  Rect frame() const { return frame_; }
  // Whether a press that reached the game is held.
  bool held() const { return press_ == Press::kInGame; }

  void Down(Input& input, Vec2 window_point);
  void Move(Input& input, Vec2 window_point);
  // The release at `window_point` (a move there, then the release).
  void Up(Input& input, Vec2 window_point);

 private:
  Vec2 Clamped(Vec2 window_point) const;

  enum class Press { kNone, kInGame, kInBar };

  Rect frame_{0, 0, 1, 1};
  Press press_ = Press::kNone;
};

}  // namespace engine
