// One call that fed the input: a pointer going down, moving or going up, a key, or the game
// gaining or losing the player's attention (focus). What an
// Input's listener hears, so that a run's input can be written down and fed again.
#pragma once

#include <string>

#include "engine/math/vector.h"

namespace engine {

struct InputEvent {
  enum class Kind { kPointerDown, kPointerMove, kPointerUp, kKey, kFocus };
  Kind kind = Kind::kPointerMove;
  Vec2 position{};    // pointer down and move
  std::string key;    // kKey: the key's name
  bool down = false;  // kKey: pressed; kFocus: focused
};

}  // namespace engine
