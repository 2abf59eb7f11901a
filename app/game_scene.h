// The scene a run starts, and whether it opens the developer menu or has its entry.
#pragma once

#include <string>

#include "app/options.h"
#include "app/replay.h"
#include "engine/core/project_settings.h"
#include "engine/loop/runtime.h"

namespace app {

struct SceneChoice {
  std::string scene;
  bool dev_menu = false;
  // The developer entry (F1): with --dev-menu, or in a build configured with IRONSINK_DEV_BUILD.
  bool dev_entry = false;
};

// From the command line, or a replay's recorded start.
SceneChoice ChooseScene(const Options& options, const engine::ProjectSettings& project,
                        const Replay* replay);

// Loads the scene and tells its start-up object and game shells what was chosen. Throws
// StartError when the developer menu is asked of a scene without a start-up object.
// A replay's scene that cannot be loaded throws StartError naming the recording's line.
void LoadGameScene(engine::Runtime& runtime, const SceneChoice& choice, const Options& options,
                   const Replay* replay);

}  // namespace app
