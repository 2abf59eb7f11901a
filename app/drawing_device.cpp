/*
 * Decides whether a run plays in a window, then opens that window and the renderer drawing into
 * it. The first answer is handed to the second step as `windowed`, which also settles how a
 * failure ends: a windowed run gets an empty device back and plays on, a run that only wanted
 * pictures stops with StartError. Both pointers are null when nothing is to be drawn, so they must
 * be tested before use.
 */
#include "app/drawing_device.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/start_error.h"
#include "engine/render/text_library.h"

namespace app {

bool PlaysInAWindow(const Options& options, bool replay) {
  if (options.headless || replay) return false;
  std::optional<std::string> problem = engine::Window::DisplayProblem();
  if (problem) std::fprintf(stderr, "ironsink: %s; playing headless\n", problem->c_str());
  return !problem;
}

DrawingDevice OpenDrawingDevice(engine::Runtime& runtime, const Options& options,
                                const engine::Screen& screen, bool replay, bool windowed) {
  DrawingDevice device;
  if (!windowed && options.screenshots.empty()) return device;
  engine::WindowOptions wo;
  if (!options.record_file.empty()) wo.title += " - recording to " + options.record_file;
  if (windowed) {
    if (options.screen_given) {
      wo.width = options.screen_width;
      wo.height = options.screen_height;
    }
  } else {
    wo.offscreen = true;
    // Without a replay this is the whole display of --screen, not the game's frame inside it.
    wo.width = replay ? screen.width() : options.screen_width;
    wo.height = replay ? screen.height() : options.screen_height;
  }
  try {
    device.window = std::make_unique<engine::Window>(wo);
    // Pictures asked for on the command line need their text: no font library stops the run.
    std::optional<std::string> no_text;
    if (!windowed) no_text = engine::TextLibraryProblem();
    if (no_text) throw std::runtime_error(*no_text);
    device.renderer = std::make_unique<engine::Renderer>(runtime, options.shadows);
  } catch (const std::exception& e) {
    // The window may already exist when the text check or the renderer throws, so both are dropped
    // before the empty device is returned.
    device.Close();
    if (!windowed) throw StartError(std::string("cannot take screenshots: ") + e.what());
    std::fprintf(stderr, "ironsink: cannot open the window (%s); playing headless\n", e.what());
    return device;
  }
  std::fprintf(stderr, "ironsink: drawing with %s\n", device.renderer->description().c_str());
  if (options.shadows == engine::ShadowMethod::kAuto &&
      device.renderer->shadow_method() == engine::ShadowMethod::kBlobs)
    std::fprintf(stderr,
                 "ironsink: shadows are drawn as blobs under the objects on this software "
                 "rasterizer (--shadows map draws the shadow map)\n");
  return device;
}

}  // namespace app
