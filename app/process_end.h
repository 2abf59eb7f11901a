// The end of a run whose outputs are all written and closed. A headless run keeps its stores
// in memory unless files were named for them; what it still holds then (the scene, the physics
// world, the services) is seen by no one again, and taking it apart node by node is a tenth of
// a headless start. Such a run ends the process at once.
#pragma once

#include "app/options.h"

namespace app {

// Whether the run may end without taking its scene apart: headless, with no store in a file. A
// build with the address checker always takes it apart, so that its leak check sees the run.
bool EndsWithoutTeardown(const Options& options, bool windowed);

// Flushes the standard streams and ends the process with `code`, running no destructor and no
// exit handler. Only for a run for which EndsWithoutTeardown holds, after its outputs are closed.
[[noreturn]] void EndProcessNow(int code);

}  // namespace app
