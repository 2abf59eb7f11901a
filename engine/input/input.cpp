/*
 * Turns fed pointer, key and focus events into held state plus press and release edges. Each edge
 * is written to both the frame's set and the physics step's set, which are cleared separately, so
 * neither reader can use up the other's edges.
 */
#include "engine/input/input.h"

namespace engine {

void Input::FeedPointerDown(Vec2 position) {
  // The listener is told before any state changes, and also of calls that make no edge, so what it
  // hears is the full feed.
  if (listener_) listener_({InputEvent::Kind::kPointerDown, position, {}, false});
  position_ = position;
  if (!held_) frame_.pressed = step_.pressed = true;
  held_ = true;
}

void Input::FeedPointerMove(Vec2 position) {
  if (listener_) listener_({InputEvent::Kind::kPointerMove, position, {}, false});
  position_ = position;
}

void Input::FeedPointerUp() {
  if (listener_) listener_({InputEvent::Kind::kPointerUp, {}, {}, false});
  if (held_) frame_.released = step_.released = true;
  held_ = false;
}

void Input::FeedKey(const std::string& key, bool down) {
  if (listener_) listener_({InputEvent::Kind::kKey, {}, key, down});
  if (down) {
    // insert reports false for a key already held, so a repeated down makes no new press edge.
    if (keys_held_.insert(key).second) {
      frame_.keys_pressed.insert(key);
      step_.keys_pressed.insert(key);
    }
  } else if (keys_held_.erase(key) > 0) {
    frame_.keys_released.insert(key);
    step_.keys_released.insert(key);
  }
}

void Input::FeedFocus(bool focused) {
  if (listener_) listener_({InputEvent::Kind::kFocus, {}, {}, focused});
  if (focused == focused_) return;
  focused_ = focused;
  if (focused) {
    frame_.focus_gained = step_.focus_gained = true;
    return;
  }
  frame_.focus_lost = step_.focus_lost = true;
  // What is let go while the focus is away may never be told: the pointer and the keys held
  // are let go now, with their release edges.
  if (held_) frame_.released = step_.released = true;
  held_ = false;
  for (const std::string& key : keys_held_) {
    frame_.keys_released.insert(key);
    step_.keys_released.insert(key);
  }
  // With the held keys forgotten, a late key-up erases nothing and makes no second release edge.
  keys_held_.clear();
}

void Input::EdgeSet::Clear() {
  pressed = released = false;
  focus_lost = focus_gained = false;
  keys_pressed.clear();
  keys_released.clear();
}

void Input::EndPhysicsStep() {
  in_step_ = false;
  step_.Clear();
}

void Input::EndFrame() {
  // step_ is left alone here, so a frame without a physics step passes its edges on.
  frame_.Clear();
}

}  // namespace engine
