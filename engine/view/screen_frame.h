// Where the game's screen lies in a window (or a picture) of another shape, as plain maths that
// every platform shares.
//
// A portrait window from `tallest_whole_aspect` to `widest_whole_aspect` (width / height) is the
// game's screen whole: tablets and phones taller than the design are the screen adaptation's to
// handle (the cameras keep the design's width, the UI panels follow the safe area). A wider
// window (a landscape desktop or browser window, a square one) shows the game in a frame: the
// largest rectangle of `design_aspect` that fits, centred, with bars on both sides that the game
// never draws into. A window taller than any phone shows the tallest shape taken whole, with bars
// above and below.
//
// Frames are whole pixels; the origin is the window's bottom-left, y up, as the screen's.
#pragma once

#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine {

class Screen;

struct FrameRule {
  float design_aspect = 9.0f / 16.0f;         // width / height of a wide window's frame
  float widest_whole_aspect = 3.0f / 4.0f;    // the widest window taken whole
  float tallest_whole_aspect = 9.0f / 21.0f;  // the tallest window taken whole
};

// The game's screen in a window of `window_width` x `window_height` pixels (each at least 1).
// Never empty: a frame side is at least one pixel.
Rect FitScreenFrame(int window_width, int window_height, const FrameRule& rule);

// The part of `window_safe_area` (window pixels) inside `frame`, in the frame's own pixels (origin
// at the frame's bottom-left): the safe area the game's screen reports.
Rect SafeAreaInFrame(Rect window_safe_area, Rect frame);

// A point in window pixels as a point of the frame's screen, and back.
inline Vec2 WindowToFrame(Vec2 point, Rect frame) {
  return {point.x - frame.x, point.y - frame.y};
}
inline Vec2 FrameToWindow(Vec2 point, Rect frame) {
  return {point.x + frame.x, point.y + frame.y};
}

// Sets `screen` to the frame of a window of that size whose safe area is `window_safe_area`
// (window pixels), and returns the frame. Throws std::invalid_argument as Screen::SetSize does.
Rect MatchScreenToWindow(Screen& screen, int window_width, int window_height, Rect window_safe_area,
                         const FrameRule& rule);

}  // namespace engine
