// The profile's file store (SQLite), apart from the rest of the profile so that a build with
// another store (the browser's) leaves it out.
#include <string>
#include <system_error>

#include "engine/settings/memory_settings.h"
#include "flow/player_profile.h"

std::unique_ptr<engine::StoredSettings> PlayerProfile::OpenFile(
    const std::filesystem::path& file, engine::Log& log,
    const engine::SqliteSettingsOptions& options) {
  std::error_code ignored;
  std::filesystem::path shown = std::filesystem::absolute(file, ignored);
  if (shown.empty()) shown = file;
  // A folder that cannot be made shows up as a file that cannot be opened.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);

  // The player's progress is worth a full check of its pages: a damaged one is moved aside, not
  // played and written on.
  engine::SqliteSettingsOptions checked = options;
  checked.check_integrity = true;
  engine::SqliteSettings::OpenResult opened = engine::SqliteSettings::Open(file, log, checked);
  if (opened.store && !opened.store->writable()) {
    opened.problem = engine::SettingsFileProblem::kReadOnly;
    opened.detail = "the file or its folder cannot be written";
    opened.store.reset();
  }
  if (!opened.store) {
    log.Warning(
        engine::HandleUnusableSettingsFile(shown, opened.problem, opened.detail, "profile") +
        kInMemoryNote);
    return std::make_unique<engine::MemorySettings>(log);
  }
  return Checked(std::move(opened.store), "\"" + shown.string() + "\"", log);
}
