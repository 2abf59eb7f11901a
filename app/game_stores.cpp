#include "app/game_stores.h"

#include <filesystem>
#include <memory>
#include <string>

#include "engine/settings/memory_settings.h"
#include "engine/settings/open_stored_settings.h"
#include "engine/settings/preferences.h"
#include "engine/settings/settings_folder.h"
#include "flow/player_profile.h"

namespace app {
namespace {

// A store of the data folder that is there but is no regular file (a folder, a device, a FIFO
// someone made in its place) is left alone: the player did not name it, so the run goes on with
// that store in memory after one warning, as for a damaged file.
bool DefaultStoreUsable(const std::filesystem::path& file, const char* tag, engine::Log& log) {
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (ec || !std::filesystem::exists(status) || std::filesystem::is_regular_file(status))
    return true;
  log.Warning(std::string(tag) + ": " + file.string() +
              " is not a regular file; it is left as it is and this run keeps that store in "
              "memory (remove or rename it to let the game make the file again)");
  return false;
}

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
    const auto file = engine::DefaultSettingsFolder() / engine::kSettingsFileName;
    if (DefaultStoreUsable(file, "stored settings", runtime.log()))
      runtime.SetSettings(engine::OpenStoredSettings(file, runtime.log()));
  }
  // The player's preferences: in the file asked for; in the data folder in a window of the
  // game's own settings; in memory otherwise.
  if (!options.preferences_file.empty()) {
    preferences.UseStore(engine::OpenGivenSettings(options.preferences_file, runtime.log()));
  } else if (windowed && options.settings_file.empty()) {
    const auto file = engine::DefaultSettingsFolder() / engine::Preferences::kFileName;
    if (DefaultStoreUsable(file, "preferences", runtime.log()))
      preferences.UseStore(engine::OpenStoredSettings(file, runtime.log()));
  }
  // The player's progress, the same way.
  if (!options.profile_file.empty()) {
    profile.UseStore(PlayerProfile::OpenFile(options.profile_file, runtime.log()));
  } else if (windowed && options.settings_file.empty()) {
    const auto file = engine::DefaultSettingsFolder() / PlayerProfile::kFileName;
    if (DefaultStoreUsable(file, "profile", runtime.log()))
      profile.UseStore(PlayerProfile::OpenFile(file, runtime.log()));
  }
}

}  // namespace app
