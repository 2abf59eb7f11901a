// The recording of a run (--record): its start (version, content, seed, screen, scene, stores,
// command line) written before the first frame.
#pragma once

#include <memory>
#include <string>

#include "app/game_scene.h"
#include "app/options.h"
#include "app/replay.h"
#include "engine/loop/runtime.h"

namespace app {

// None without --record. Says on the console where the run goes. Throws ReplayError when the
// file cannot be written.
std::unique_ptr<ReplayRecorder> StartRecording(engine::Runtime& runtime, const Options& options,
                                               const std::string& content,
                                               const SceneChoice& choice);

}  // namespace app
