// Stored settings in an SQLite file. Every value is also held in memory, so reads never touch the
// file; each write is one transaction. When a write fails (file locked, read-only, full or
// damaged) the store warns once, leaves the file as it was and goes on in memory for the rest of
// the run.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/settings/memory_settings.h"
#include "engine/settings/stored_settings.h"

namespace engine {

struct SqliteSettingsOptions {
  // Opens the file for reading only: values are read, and the first write warns and goes to
  // memory. (Also how tests see a read-only file when file modes do not stop them.)
  bool read_only = false;
  // How long a write waits for another program holding the file before giving up.
  std::chrono::milliseconds busy_timeout{200};
  // Caps the file at this many pages (never below its present size), so that tests can run it
  // out of space.
  std::optional<long long> max_page_count;
  // Runs SQLite's integrity check on opening: a file whose pages fail it counts as damaged, as
  // does a file of zero bytes (a store that was never written whole). For stores whose loss the
  // player would notice (the profile); the check reads every page.
  bool check_integrity = false;
};

// Why a settings file could not be used.
// kForeign: a sound database that holds something other than our settings table; it is left
// exactly as it was (never moved, never written).
enum class SettingsFileProblem {
  kNone,
  kDamaged,
  kLocked,
  kReadOnly,
  kFull,
  kUnavailable,
  kForeign
};

// "is damaged or not a database", "is locked by another program", ...
const char* SettingsFileProblemText(SettingsFileProblem problem);

// Deals with a settings file that cannot be used: a damaged one is moved aside. Returns the start
// of the one warning to give, tagged with `subject` (the store's owner: "stored settings",
// "profile"), naming the file, what is wrong and where a damaged file went.
std::string HandleUnusableSettingsFile(const std::filesystem::path& file,
                                       SettingsFileProblem problem, const std::string& detail,
                                       const std::string& subject = "stored settings");

class SqliteSettings final : public StoredSettings {
 public:
  struct OpenResult {
    std::unique_ptr<SqliteSettings> store;  // set when the file is usable
    SettingsFileProblem problem = SettingsFileProblem::kNone;
    std::string detail;                  // SQLite's own words for the problem
    MemorySettings::Values values_read;  // what could be read before the problem
  };

  // Opens (creating it when missing and not read-only) the settings file. Logs nothing about an
  // open that fails: the caller decides what to do and says so.
  static OpenResult Open(const std::filesystem::path& file, Log& log,
                         const SqliteSettingsOptions& options = {});

  ~SqliteSettings() override;
  SqliteSettings(const SqliteSettings&) = delete;
  SqliteSettings& operator=(const SqliteSettings&) = delete;

  bool HasKey(const std::string& key) const override;
  int GetInt(const std::string& key, int fallback = 0) const override;
  float GetFloat(const std::string& key, float fallback = 0) const override;
  void SetInt(const std::string& key, int value) override;
  void SetFloat(const std::string& key, float value) override;
  // One transaction for all of them.
  void SetInts(const std::vector<std::pair<std::string, int>>& values) override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  std::map<std::string, Value> Entries() const override { return memory_.values(); }

  const std::filesystem::path& file() const { return file_; }
  // True once a write has failed and the store keeps its values in memory only.
  bool in_memory_only() const;
  // True while writes can reach the file: it was opened for writing and SQLite could (a
  // write-protected file, or one in a folder that cannot be written, opens for reading only).
  bool writable() const;

 private:
  struct Connection;
  SqliteSettings(std::filesystem::path file, Log& log, std::unique_ptr<Connection> connection,
                 MemorySettings::Values values);
  enum class WriteKind { kSet, kDeleteKey, kDeleteAll };
  // Writes to the file while it is still in use; on failure warns once and lets it go.
  void WriteToFile(WriteKind kind, const std::string& key, const std::optional<Value>& value);
  // Writes several values in one transaction, on the same terms.
  void WriteIntsToFile(const std::vector<std::pair<std::string, int>>& values);
  void GiveUpFile(int code, const std::string& message);

  std::filesystem::path file_;
  Log* log_;
  std::unique_ptr<Connection> connection_;  // null once the store works in memory only
  MemorySettings memory_;
};

}  // namespace engine
