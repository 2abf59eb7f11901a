// Pointer and key state. Positions are screen pixels with the origin at the bottom-left and y
// up. Fed by the platform or by an input script before each frame.
//
// Presses and releases (edges) are seen twice over, so that none is lost: per-frame code sees
// the edges fed since the last frame, during that frame; physics-step handlers (and the
// simulation and trigger handlers of the step) see the edges fed since the last physics step,
// in the next step that runs, even when that is frames later. A frame with no physics step
// (one in six at 60 frames against 50 steps a second) keeps its edges for the next step.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "engine/input/input_event.h"
#include "engine/math/vector.h"

namespace engine {

class Input {
 public:
  // Pointer button 0 (a finger, or the left mouse button).
  bool PointerHeld() const { return held_; }
  bool PointerPressed() const { return Edges().pressed; }
  bool PointerReleased() const { return Edges().released; }
  Vec2 PointerPosition() const { return position_; }

  // Keys by name: "W", "A", "S", "D", "M", "Escape", "F1", ...
  bool KeyHeld(std::string_view key) const { return keys_held_.count(key) > 0; }
  bool KeyPressed(std::string_view key) const { return Edges().keys_pressed.count(key) > 0; }
  bool KeyReleased(std::string_view key) const { return Edges().keys_released.count(key) > 0; }

  // Whether the game has the player's attention (its window has the focus, its page is
  // shown): true until the platform says otherwise. The changes are edges like presses. Losing
  // the focus lets go of the pointer and of every key held, with their release edges.
  bool Focused() const { return focused_; }
  bool FocusLost() const { return Edges().focus_lost; }
  bool FocusGained() const { return Edges().focus_gained; }

  void FeedPointerDown(Vec2 position);
  void FeedPointerMove(Vec2 position);
  void FeedPointerUp();
  void FeedKey(const std::string& key, bool down);
  void FeedFocus(bool focused);

  // Called by the game loop around each physics step: inside it, the edges read are the
  // step's; at its end they are cleared, having been seen.
  void BeginPhysicsStep() { in_step_ = true; }
  void EndPhysicsStep();
  // Clears the frame's edges once the frame has seen them.
  void EndFrame();
  // Forgets the edges kept for the next physics step (a paused frame's input was for the
  // pause alone).
  void DropStepEdges() { step_.Clear(); }

  // Hears every Feed call, in order (a run's recording listens here). Empty: none.
  void SetListener(std::function<void(const InputEvent&)> listener) {
    listener_ = std::move(listener);
  }

 private:
  struct EdgeSet {
    bool pressed = false, released = false;
    bool focus_lost = false, focus_gained = false;
    std::set<std::string, std::less<>> keys_pressed, keys_released;
    void Clear();
  };
  const EdgeSet& Edges() const { return in_step_ ? step_ : frame_; }

  bool held_ = false;
  bool focused_ = true;
  Vec2 position_{};
  std::set<std::string, std::less<>> keys_held_;
  EdgeSet frame_, step_;
  bool in_step_ = false;
  std::function<void(const InputEvent&)> listener_;
};

}  // namespace engine
