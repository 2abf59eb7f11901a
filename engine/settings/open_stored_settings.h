// Opening the game's stored settings: the SQLite file when it can be used, otherwise memory.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/core/log.h"
#include "engine/settings/sqlite_settings.h"
#include "engine/settings/stored_settings.h"

namespace engine {

// Never fails. When `file` is damaged, not a database, locked or otherwise unusable, logs one
// warning naming it (moving a damaged file aside, never deleting it) and returns a store in
// memory holding whatever could be read. `log` must outlive the store.
std::unique_ptr<StoredSettings> OpenStoredSettings(const std::filesystem::path& file, Log& log,
                                                   const SqliteSettingsOptions& options = {});

}  // namespace engine
