// The run's stores: the settings, the player's preferences and progress. A replay's are its
// recorded values in memory; otherwise the files asked for, the data folder's in a window,
// memory headless.
#pragma once

#include "app/options.h"
#include "app/replay.h"
#include "engine/loop/runtime.h"

namespace app {

// Opened before the trace starts: what the stores say about the machine is not part of the run,
// and a replay of the run does not meet them. A file asked for by path must work
// (SettingsPathError); a progress file that cannot be used is warned of, and the game plays on
// from the first stage in memory.
void OpenStores(engine::Runtime& runtime, const Options& options, const Replay* replay,
                bool windowed);

}  // namespace app
