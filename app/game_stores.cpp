#include "app/game_stores.h"

#include <memory>

#include "engine/settings/memory_settings.h"
#include "engine/settings/open_stored_settings.h"
#include "engine/settings/preferences.h"
#include "engine/settings/settings_folder.h"
#include "flow/player_profile.h"

namespace app {
namespace {

void OpenRecordedStores(engine::Runtime& runtime, const ReplayStart& start) {
  runtime.SetSettings(std::make_unique<engine::MemorySettings>(
      runtime.log(), engine::MemorySettings::Values(start.settings.begin(), start.settings.end())));
  runtime.Service<engine::Preferences>().UseStore(std::make_unique<engine::MemorySettings>(
      runtime.log(),
      engine::MemorySettings::Values(start.preferences.begin(), start.preferences.end())));
  runtime.Service<PlayerProfile>().UseStore(std::make_unique<engine::MemorySettings>(
      runtime.log(), engine::MemorySettings::Values(start.profile.begin(), start.profile.end())));
}

}  // namespace

void OpenStores(engine::Runtime& runtime, const Options& options, const Replay* replay,
                bool windowed) {
  auto& preferences = runtime.Service<engine::Preferences>();
  auto& profile = runtime.Service<PlayerProfile>();
  if (replay) {
    OpenRecordedStores(runtime, replay->start);
    return;
  }
  if (!options.settings_file.empty()) {
    runtime.SetSettings(engine::OpenGivenSettings(options.settings_file, runtime.log()));
  } else if (windowed) {
    runtime.SetSettings(engine::OpenStoredSettings(
        engine::DefaultSettingsFolder() / engine::kSettingsFileName, runtime.log()));
  }
  // The player's preferences: in the file asked for; in the data folder in a window of the
  // game's own settings; in memory otherwise.
  if (!options.preferences_file.empty()) {
    preferences.UseStore(engine::OpenGivenSettings(options.preferences_file, runtime.log()));
  } else if (windowed && options.settings_file.empty()) {
    preferences.UseStore(engine::OpenStoredSettings(
        engine::DefaultSettingsFolder() / engine::Preferences::kFileName, runtime.log()));
  }
  // The player's progress, the same way.
  if (!options.profile_file.empty()) {
    profile.UseStore(PlayerProfile::OpenFile(options.profile_file, runtime.log()));
  } else if (windowed && options.settings_file.empty()) {
    profile.UseStore(PlayerProfile::OpenFile(
        engine::DefaultSettingsFolder() / PlayerProfile::kFileName, runtime.log()));
  }
}

}  // namespace app
