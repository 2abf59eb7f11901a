// The game's window with its OpenGL 3.3 core context, and the events of the real pointer and
// keyboard. A portrait window of 540 x 960 points by default, resizable and high-DPI aware (the
// engine's screen is the game's frame in its drawable, in pixels). Offscreen, the same context
// is made by the platform's offscreen driver (EGL, no display needed) on a hidden surface of the
// given size.
//
// The mouse's left button and the first finger are pointer 0, in the engine's screen pixels
// (origin at the bottom-left) of the game's frame (SetGameFrame; the whole drawable until it is
// set): a press in a bar around the frame is not fed (engine/platform/framed_pointer.h). Keys are
// fed by the names engine::Input uses: "A" to "Z", "0" to "9", "F1" to "F12", "Escape", "Space",
// "Return", "Tab", "Backspace", "Up", "Down", "Left", "Right", and the platform's own name for any
// other.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine {

class Input;

class WindowError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct WindowOptions {
  int width = 540;  // points
  int height = 960;
  std::string title = "IronSink";
  bool offscreen = false;
  bool vsync = true;
};

// What happened since the last poll, beyond the input it fed.
struct WindowEvents {
  bool quit = false;  // the window was closed
  bool focus_lost = false;
  bool focus_gained = false;
  bool resized = false;  // the drawable size changed
};

class Window {
 public:
  // Whether a display is there to open a window on (X11 or Wayland).
  static bool DisplayAvailable();
  // Why no window can be opened: "no display found", or the display named that cannot be opened
  // and SDL's reason (a stale DISPLAY). Empty when one can. A display is tried with its own
  // driver (x11 for DISPLAY, wayland for WAYLAND_DISPLAY) unless SDL_VIDEODRIVER names one.
  static std::optional<std::string> DisplayProblem();

  // Throws WindowError naming what failed (no video driver, no GL 3.3 core context...).
  explicit Window(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  int drawable_width() const;
  int drawable_height() const;
  Vec2 drawable_size() const;
  // The drawable's pixels per point of the window (the browser's device pixel ratio); 1 offscreen.
  float pixel_ratio() const;
  // The part of the drawable free of system bars and cut-outs; a desktop window has none.
  Rect safe_area() const;
  // Where the game's screen lies in the drawable, in its pixels (engine/view/screen_frame.h);
  // the pointer is fed in that frame's pixels. The whole drawable until it is set.
  void SetGameFrame(Rect frame);
  Rect game_frame() const;
  bool offscreen() const;
  bool vsync() const;
  // The display's refresh rate in Hz, 0 when unknown.
  int refresh_rate() const;
  // "<video driver>".
  std::string driver() const;

  // Feeds `input` with every pointer, key and focus event since the last call.
  WindowEvents Poll(Input& input);
  // Shows the frame drawn into the context (waits for the display's refresh with vsync).
  void Present();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
