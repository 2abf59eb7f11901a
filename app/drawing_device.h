// Where a run plays and what it draws with: a window where a display can be opened, headless
// otherwise; drawing always in a window, headless only to take screenshots, offscreen.
#pragma once

#include <memory>

#include "app/options.h"
#include "engine/loop/runtime.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/view/screen.h"

namespace app {

// In a window when a display can be opened and neither --headless nor a replay asks otherwise
// (a replay plays headless). Says so on the console when there is no display.
bool PlaysInAWindow(const Options& options, bool replay);

// The renderer goes before the window whose context it draws in.
struct DrawingDevice {
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::Renderer> renderer;

  void Close() {
    renderer.reset();
    window.reset();
  }
};

// Opens the window (offscreen of the game's `screen` size headless) and its renderer when the
// run draws; none when it does not. A window that cannot be opened plays headless; headless
// screenshots that cannot be drawn throw StartError.
DrawingDevice OpenDrawingDevice(engine::Runtime& runtime, const Options& options,
                                const engine::Screen& screen, bool replay, bool windowed);

}  // namespace app
