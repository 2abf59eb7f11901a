/*
 * Snapshots the run's starting state from the options, the scene choice and the runtime's screen
 * and stores, then hands it to a new recorder.
 */
#include "app/start_recording.h"

#include <cstdio>

#include "engine/settings/preferences.h"
#include "engine/view/screen.h"
#include "flow/player_profile.h"
#include "flow/release_version.h"

namespace app {

std::unique_ptr<ReplayRecorder> StartRecording(engine::Runtime& runtime, const Options& options,
                                               const std::string& content,
                                               const SceneChoice& choice) {
  // The null result is what the runner and the close test for to skip recording.
  if (options.record_file.empty()) return nullptr;
  const auto& screen = runtime.Service<engine::Screen>();
  ReplayStart start;
  start.version = ReleaseVersion::VERSION;
  start.content = content;
  start.seed = options.seed;
  start.screen_width = screen.width();
  start.screen_height = screen.height();
  start.safe_area = screen.safe_area();
  start.scene = choice.scene;
  start.dev_menu = choice.dev_menu;
  start.dev_entry = choice.dev_entry;
  // The three stores are read as they stand now, so they must be opened before this call, and the
  // scene loaded after it.
  start.settings = runtime.settings().Entries();
  start.preferences = runtime.Service<engine::Preferences>().store().Entries();
  start.profile = runtime.Service<PlayerProfile>().store().Entries();
  start.command_line = options.args;
  // The recorder keeps a reference to the runtime's input, so the runtime must outlive it.
  auto recorder = std::make_unique<ReplayRecorder>(options.record_file, start, runtime.input());
  std::fprintf(stderr, "ironsink: recording the run to %s (play it again with --replay %s)\n",
               options.record_file.c_str(), options.record_file.c_str());
  return recorder;
}

}  // namespace app
