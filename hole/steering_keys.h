// The keys that steer the hole: W or Up, A or Left, S or Down, D or Right.
#pragma once

#include "engine/math/vector.h"

namespace engine {
class Input;
}

// y = +1 while W or Up is held, else -1 while S or Down is held, else 0; x = +1 while D or
// Right is held, else -1 while A or Left is held, else 0. Up wins over down and right over
// left.
engine::Vec2 SteeringKeyAxis(const engine::Input& input);
