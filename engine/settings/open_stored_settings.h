// Opening the game's stored settings: the SQLite file when it can be used, otherwise memory.
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/settings/sqlite_settings.h"
#include "engine/settings/stored_settings.h"

namespace engine {

// Never fails. When `file` is damaged, not a database, locked or otherwise unusable, logs one
// warning naming it (moving a damaged file aside, never deleting it) and returns a store in
// memory holding whatever could be read. `log` must outlive the store.
std::unique_ptr<StoredSettings> OpenStoredSettings(const std::filesystem::path& file, Log& log,
                                                   const SqliteSettingsOptions& options = {});

// A settings file someone named on purpose (a command line): it must be usable, or nothing is
// played on. Throws SettingsPathError naming the file and what is wrong when it cannot be
// opened, is a folder, lies under a file, cannot be written, is locked or holds something else;
// a damaged file is moved aside first, as above. Nothing on disk is changed otherwise.
class SettingsPathError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};
std::unique_ptr<StoredSettings> OpenGivenSettings(const std::filesystem::path& file, Log& log,
                                                  const SqliteSettingsOptions& options = {});

}  // namespace engine
