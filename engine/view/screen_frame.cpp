/*
 * Fits the game's screen into a window, leaving bars where the window's shape passes the rule's
 * limits. MatchScreenToWindow picks the frame, sizes the screen to it, then converts the window's
 * safe area to frame pixels and stores that.
 */
#include "engine/view/screen_frame.h"

#include <algorithm>
#include <cmath>

#include "engine/view/screen.h"

namespace engine {

Rect FitScreenFrame(int window_width, int window_height, const FrameRule& rule) {
  const int w = std::max(1, window_width), h = std::max(1, window_height);
  const float aspect = static_cast<float>(w) / static_cast<float>(h);
  float shape = 0;  // the frame's aspect; 0: the whole window
  // Too wide a window takes the design aspect, not the limit it passed: with 0.5625, a 1600x900
  // window gives a 506x900 frame at x 547.
  if (aspect > rule.widest_whole_aspect)
    shape = rule.design_aspect;
  else if (aspect < rule.tallest_whole_aspect)
    shape = rule.tallest_whole_aspect;
  if (!(shape > 0)) return {0, 0, static_cast<float>(w), static_cast<float>(h)};
  int fw = w, fh = h;
  if (aspect > shape)
    fw = std::clamp(static_cast<int>(std::lround(h * shape)), 1, w);
  else
    fh = std::clamp(static_cast<int>(std::lround(w / shape)), 1, h);
  // Odd leftovers put the extra pixel in the right (or top) bar.
  const int x = (w - fw) / 2, y = (h - fh) / 2;
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(fw),
          static_cast<float>(fh)};
}

Rect SafeAreaInFrame(Rect safe, Rect frame) {
  Vec2 lo{std::clamp(safe.x, frame.x, frame.x_max()), std::clamp(safe.y, frame.y, frame.y_max())};
  // Clamping from lo upwards keeps the size from going negative; a safe area outside the frame
  // becomes empty.
  Vec2 hi{std::clamp(safe.x_max(), lo.x, frame.x_max()),
          std::clamp(safe.y_max(), lo.y, frame.y_max())};
  return Rect::FromMinMax(WindowToFrame(lo, frame), WindowToFrame(hi, frame));
}

Rect MatchScreenToWindow(Screen& screen, int window_width, int window_height, Rect window_safe_area,
                         const FrameRule& rule) {
  const Rect frame = FitScreenFrame(window_width, window_height, rule);
  const int w = static_cast<int>(frame.width), h = static_cast<int>(frame.height);
  // The size goes first because SetSafeArea checks the area against the current screen.
  if (screen.width() != w || screen.height() != h) screen.SetSize(w, h);
  const Rect safe = SafeAreaInFrame(window_safe_area, frame);
  // A safe area that fills the frame is cleared, so safe_area() follows later sizes.
  if (safe == Rect{0, 0, frame.width, frame.height})
    screen.ClearSafeArea();
  else if (screen.safe_area() != safe)
    screen.SetSafeArea(safe);
  return frame;
}

}  // namespace engine
