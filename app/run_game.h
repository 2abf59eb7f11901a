// A run of the game, from the parsed command line to the exit code, in the engine's order:
// the options and the game's files; the stores, the sound and drawing devices and the trace;
// the scene; the runner picked for it and run; then the close.
#pragma once

#include <filesystem>

#include "app/options.h"

namespace app {

// 0 when the run played out, 1 when a screenshot or the recording could not be written.
// Throws StartError (exit 2) when the run cannot start, and the loaders' errors.
int RunGame(const Options& options, const std::filesystem::path& executable);

}  // namespace app
