// What the game's UI shows now, for the browser page's checks: every visible text label and
// every button that takes taps, with its rectangle in the window's pixels (origin at the
// bottom-left, y up, as the engine's), the game's frame in the window and the screen's safe
// area, as JSON text. Backgrounds (rectangles covering the whole screen) are left out: they may
// reach under a notch.
#pragma once

#include <string>

#include "engine/math/rect.h"

namespace engine {
class Runtime;
}

namespace app {

// {"frame": [x, y, w, h], "safe": [x, y, w, h] (window pixels), "items": [{"path", "kind":
// "label" | "button", "text", "rect": [x, y, w, h]}]}
std::string ShownUiJson(engine::Runtime& runtime, engine::Rect frame);

}  // namespace app
