/*
 * Prepares the parent folder, lets SqliteSettings::Open try the file, and then differs in how it
 * treats failure. OpenStoredSettings warns and falls back to a store in memory, while
 * OpenGivenSettings throws. Both word the problem through HandleUnusableSettingsFile, which also
 * moves a damaged file, so it is called once per failure.
 */
#include "engine/settings/open_stored_settings.h"

#include <system_error>

#include "engine/settings/memory_settings.h"

namespace engine {

std::unique_ptr<StoredSettings> OpenStoredSettings(const std::filesystem::path& file, Log& log,
                                                   const SqliteSettingsOptions& options) {
  std::error_code ignored;  // a folder that cannot be made shows up as a file that cannot be opened
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);

  SqliteSettings::OpenResult opened = SqliteSettings::Open(file, log, options);
  if (opened.store) return std::move(opened.store);

  std::filesystem::path shown = std::filesystem::absolute(file, ignored);
  if (shown.empty()) shown = file;
  log.Warning(HandleUnusableSettingsFile(shown, opened.problem, opened.detail) +
              "; settings are kept in memory only for this run");
  // Rows read before the failure seed the fallback, so a file that breaks halfway still yields its
  // first half.
  return std::make_unique<MemorySettings>(log, std::move(opened.values_read));
}

std::unique_ptr<StoredSettings> OpenGivenSettings(const std::filesystem::path& file, Log& log,
                                                  const SqliteSettingsOptions& options) {
  std::error_code ignored;
  std::filesystem::path shown = std::filesystem::absolute(file, ignored);
  // absolute gives an empty path on failure; the path as given is then shown.
  if (shown.empty()) shown = file;
  if (std::filesystem::is_directory(file, ignored))
    throw SettingsPathError("stored settings: \"" + shown.string() +
                            "\" is a folder; give the path of a settings file");
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);

  SqliteSettings::OpenResult opened = SqliteSettings::Open(file, log, options);
  if (opened.store && opened.store->writable()) return std::move(opened.store);
  // Open also succeeds on a file it can only read, which is not enough here. The problem is filled
  // in by hand because Open reported none, and the store is closed before the throw.
  if (opened.store) {
    opened.problem = SettingsFileProblem::kReadOnly;
    opened.detail = "the file or its folder cannot be written";
    opened.store.reset();
  }
  throw SettingsPathError(HandleUnusableSettingsFile(shown, opened.problem, opened.detail) +
                          "; give a settings file that can be read and written");
}

}  // namespace engine
