// One call that fed the input: a pointer going down, moving or going up, or a key. What an
// Input's listener hears, so that a run's input can be written down and fed again.
#pragma once

#include <string>

#include "engine/math/vector.h"

namespace engine {

struct InputEvent {
  enum class Kind { kPointerDown, kPointerMove, kPointerUp, kKey };
  Kind kind = Kind::kPointerMove;
  Vec2 position{};  // pointer down and move
  std::string key;  // kKey: the key's name
  bool down = false;
};

}  // namespace engine
