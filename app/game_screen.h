// The game's screen before the first frame: a replay's own, or headless the frame that the
// display of --screen shows the game in (engine/view/screen_frame.h). A window sets it itself.
#pragma once

#include <optional>

#include "app/options.h"
#include "app/replay.h"
#include "engine/core/project_settings.h"
#include "engine/view/screen.h"
#include "engine/view/screen_frame.h"

namespace app {

// The project's rule for the frame the game is shown in.
engine::FrameRule FrameRuleOf(const engine::ProjectSettings& project);

// Sets `screen` for the run; returns the game's frame in the headless display, none for a
// replay or a window. Throws StartError on a screen or safe area that cannot be.
std::optional<engine::Rect> SetUpScreen(engine::Screen& screen, const Options& options,
                                        const Replay* replay, bool windowed,
                                        const engine::FrameRule& rule);

}  // namespace app
