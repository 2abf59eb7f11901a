// Converting the platform's pointer positions (window points, origin at the top-left, y down)
// into the engine's screen pixels (drawable pixels, origin at the bottom-left, y up). The two
// differ in scale on high-DPI displays.
#pragma once

#include "engine/math/vector.h"

namespace engine {

// A mouse position in window points.
Vec2 WindowPointToScreen(Vec2 point, Vec2 window_size, Vec2 drawable_size);
// A touch position as fractions of the window (0 to 1 from the top-left).
Vec2 TouchToScreen(Vec2 fraction, Vec2 drawable_size);

}  // namespace engine
