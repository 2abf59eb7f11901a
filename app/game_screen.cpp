/*
 * Gives the game's screen its size and safe area before the run starts. A replay takes the
 * recorded values as they are, a window leaves the screen untouched, and a headless run turns the
 * display of the command line into the frame the game is shown in. Values that the screen rejects
 * with std::invalid_argument come out as StartError naming their source.
 */
#include "app/game_screen.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "app/start_error.h"

namespace app {
namespace {

void SetScreen(engine::Screen& screen, int width, int height, const engine::Rect& safe_area) {
  // The size goes first, so that the safe area is set on a screen of its final size.
  if (screen.width() != width || screen.height() != height) screen.SetSize(width, height);
  if (screen.safe_area() != safe_area) screen.SetSafeArea(safe_area);
}

}  // namespace

engine::FrameRule FrameRuleOf(const engine::ProjectSettings& project) {
  // Filled by position, so the order must stay that of FrameRule's members.
  return {project.frame_design_aspect, project.frame_widest_whole_aspect,
          project.frame_tallest_whole_aspect};
}

std::optional<engine::Rect> SetUpScreen(engine::Screen& screen, const Options& options,
                                        const Replay* replay, bool windowed,
                                        const engine::FrameRule& rule) {
  if (replay) {
    const ReplayStart& start = replay->start;
    try {
      SetScreen(screen, start.screen_width, start.screen_height, start.safe_area);
    } catch (const std::invalid_argument& e) {
      throw StartError("replay " + options.replay_file + " line " + std::to_string(start.line) +
                       ": its screen: " + e.what());
    }
    return std::nullopt;
  }
  if (windowed) return std::nullopt;
  // --screen is the display's size and --safe-area lies in it; the game's screen is the frame
  // it shows the game in, the safe area's part inside it.
  try {
    screen.SetSize(options.screen_width, options.screen_height);
  } catch (const std::invalid_argument& e) {
    throw StartError(std::string("--screen: ") + e.what());
  }
  if (options.safe_area) {
    const std::vector<float>& a = *options.safe_area;
    try {
      // A given safe area must hold four numbers, used in their order.
      screen.SetSafeArea({a[0], a[1], a[2], a[3]});
    } catch (const std::invalid_argument& e) {
      throw StartError(std::string("--safe-area: ") + e.what());
    }
  }
  return engine::MatchScreenToWindow(screen, options.screen_width, options.screen_height,
                                     screen.safe_area(), rule);
}

}  // namespace app
