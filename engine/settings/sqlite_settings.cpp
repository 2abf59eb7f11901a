#include "engine/settings/sqlite_settings.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>

#include "engine/settings/damaged_file.h"

namespace engine {
namespace {

// The kind travels with the value, so an int key reads back as an int. The value column has no
// declared type on purpose: any type would let SQLite convert 2.0 to 2 or the other way round.
constexpr const char* kCreateTable =
    "CREATE TABLE settings ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL,"
    " value NOT NULL,"
    " CHECK ((kind = 'int' AND typeof(value) = 'integer') OR"
    " (kind = 'float' AND typeof(value) = 'real'))"
    ") WITHOUT ROWID";

struct Failure {
  int code = SQLITE_OK;
  std::string message;
};

// sqlite3_errmsg describes the latest call on the connection, so call this before using db again;
// the text is copied. A null db, left by an open that could not allocate a handle, gets the
// general text for the code.
Failure FailureOf(sqlite3* db, int code) {
  return {code, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code)};
}

SettingsFileProblem Classify(int code) {
  // Extended codes keep the primary code in their low byte: SQLITE_READONLY_DIRECTORY is 1544, and
  // 1544 & 0xff is 8, SQLITE_READONLY.
  switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return SettingsFileProblem::kDamaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return SettingsFileProblem::kLocked;
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return SettingsFileProblem::kReadOnly;
    case SQLITE_FULL:
      return SettingsFileProblem::kFull;
    default:
      return SettingsFileProblem::kUnavailable;
  }
}

// One prepared statement, finalized on every path.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql)
      : code_(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr)) {}
  // Finalizing a null statement does nothing, so a failed prepare needs no special case.
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  int prepare_code() const { return code_; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  // Must stay declared before code_. Members are initialized in this order, so the null is set
  // first and the prepare in code_'s initializer then fills it in; swapped, the null would
  // overwrite the prepared statement.
  sqlite3_stmt* stmt_ = nullptr;
  int code_;
};

// Runs SQL text of our own (never anything holding a key) and reports how it failed.
std::optional<Failure> Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  if (code == SQLITE_OK) return std::nullopt;
  // The message belongs to SQLite's allocator, so it is copied before being freed. It can be null,
  // and freeing null does nothing.
  Failure failure{code, error != nullptr ? error : sqlite3_errstr(code)};
  sqlite3_free(error);
  return failure;
}

bool ReadOnlyFailure(const std::optional<Failure>& failure) {
  return failure && Classify(failure->code) == SettingsFileProblem::kReadOnly;
}

// Reads one row into `values`; false when the row is not a well-formed int or float. An int
// past the ints a store keeps is read as the nearest of them, and its key named in `clamped`.
bool ReadRow(sqlite3_stmt* row, MemorySettings::Values& values, std::string& clamped) {
  const auto* key_text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
  if (key_text == nullptr) return false;
  std::string key(key_text, static_cast<size_t>(sqlite3_column_bytes(row, 0)));
  const auto* kind_text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
  const std::string kind = kind_text != nullptr ? kind_text : "";
  const int type = sqlite3_column_type(row, 2);
  if (kind == "int" && type == SQLITE_INTEGER) {
    const sqlite3_int64 number = sqlite3_column_int64(row, 2);
    constexpr sqlite3_int64 kLeast = std::numeric_limits<int>::min();
    constexpr sqlite3_int64 kMost = std::numeric_limits<int>::max();
    const sqlite3_int64 kept = std::clamp(number, kLeast, kMost);
    if (kept != number)
      clamped += (clamped.empty() ? "" : ", ") + key + " " + std::to_string(number) + " as " +
                 std::to_string(kept);
    values[std::move(key)] = static_cast<int>(kept);
    return true;
  }
  if (kind == "float" && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
    const double number = sqlite3_column_double(row, 2);
    if (std::isfinite(number) && std::fabs(number) > std::numeric_limits<float>::max()) {
      return false;
    }
    values[std::move(key)] = static_cast<float>(number);
    return true;
  }
  return false;
}

}  // namespace

// Each text is a predicate that follows the quoted file name in HandleUnusableSettingsFile's
// message.
const char* SettingsFileProblemText(SettingsFileProblem problem) {
  switch (problem) {
    case SettingsFileProblem::kNone:
      return "is in order";
    case SettingsFileProblem::kDamaged:
      return "is damaged or not a database";
    case SettingsFileProblem::kLocked:
      return "is locked by another program";
    case SettingsFileProblem::kReadOnly:
      return "is read-only";
    case SettingsFileProblem::kFull:
      return "has no room left";
    case SettingsFileProblem::kUnavailable:
      return "could not be used";
    case SettingsFileProblem::kForeign:
      return "is a database of something else, not a settings store, so it is left untouched";
  }
  // Reached only by a value outside the enumerators; the switch has no default, so compilers can
  // point out a kind that was left out.
  return "could not be used";
}

std::string HandleUnusableSettingsFile(const std::filesystem::path& file,
                                       SettingsFileProblem problem, const std::string& detail,
                                       const std::string& subject) {
  std::string message = subject + ": \"" + file.string() + "\" " +
                        SettingsFileProblemText(problem) + " (" + detail + ")";
  // Only damage justifies a move. A locked, full or read-only file may hold good values, and a
  // foreign one is not ours.
  if (problem == SettingsFileProblem::kDamaged) {
    MovedAside moved = MoveDamagedFileAside(file);
    if (moved.moved) {
      message += "; moved it to \"" + moved.to.string() + "\"";
      // A move can succeed and still carry an error, when a companion file stayed behind.
      if (!moved.error.empty()) message += " (" + moved.error + ")";
    } else {
      message += "; could not move it aside (" + moved.error + "), so it stays";
    }
  }
  return message;
}

struct SqliteSettings::Connection {
  explicit Connection(sqlite3* opened) : db(opened) {}
  // Closing a null handle does nothing, so this also serves an open that produced none.
  ~Connection() { sqlite3_close_v2(db); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* db;
};

SqliteSettings::OpenResult SqliteSettings::Open(const std::filesystem::path& file, Log& log,
                                                const SqliteSettingsOptions& options) {
  OpenResult result;
  auto failed = [&result](const Failure& failure) {
    result.problem = Classify(failure.code);
    result.detail = failure.message;
    return std::move(result);
  };

  // An absolute path starts with '/', so SQLite never takes it for a "file:" URI.
  std::error_code ignored;
  std::filesystem::path path = std::filesystem::absolute(file, ignored);
  if (path.empty()) path = file;

  if (options.check_integrity) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0 &&
        !ec) {
      result.problem = SettingsFileProblem::kDamaged;
      result.detail = "it is empty, 0 bytes: a store that was never written whole";
      return result;
    }
  }

  sqlite3* raw = nullptr;
  const int flags =
      options.read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  const int open_code = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  auto connection = std::make_unique<Connection>(raw);  // closes even a failed open
  if (open_code != SQLITE_OK) return failed(FailureOf(raw, open_code));
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, static_cast<int>(options.busy_timeout.count()));

  // SQLite opens any file without complaint; only the first read finds one that is not a
  // database, so read at once -- and before anything is changed (the journal mode is written
  // into the file's header), make sure the file is empty or is ours: exactly our one table.
  bool has_table = false;
  {
    Statement check(raw, "SELECT type, name, tbl_name FROM sqlite_master");
    if (check.prepare_code() != SQLITE_OK) return failed(FailureOf(raw, check.prepare_code()));
    std::string foreign;
    int step;
    while ((step = sqlite3_step(check.get())) == SQLITE_ROW) {
      auto text = [&check](int column) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), column));
        return std::string(t != nullptr ? t : "");
      };
      const std::string type = text(0), name = text(1), table = text(2);
      if (type == "table" && name == "settings") {
        has_table = true;
      } else if (!(type == "index" && table == "settings" &&
                   name.rfind("sqlite_autoindex_", 0) == 0) &&
                 foreign.empty()) {
        foreign = "it holds the " + type + " \"" + name + "\"";
      }
    }
    if (step != SQLITE_DONE) return failed(FailureOf(raw, step));
    if (has_table && foreign.empty()) {
      Statement columns(raw, "SELECT name FROM pragma_table_info('settings')");
      if (columns.prepare_code() != SQLITE_OK)
        return failed(FailureOf(raw, columns.prepare_code()));
      std::string names;
      while ((step = sqlite3_step(columns.get())) == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0));
        names += std::string(names.empty() ? "" : ", ") + (t != nullptr ? t : "");
      }
      if (step != SQLITE_DONE) return failed(FailureOf(raw, step));
      if (names != "key, kind, value")
        foreign = "its table \"settings\" has the columns (" + names + "), not (key, kind, value)";
    }
    if (!foreign.empty()) {
      result.problem = SettingsFileProblem::kForeign;
      result.detail = foreign + "; give the settings another path";
      return result;
    }
  }

  if (options.check_integrity && has_table) {
    // Reading the rows alone can miss a damaged page (a b-tree out of order, a page lost or
    // used twice): the check walks them all. Its first finding is enough to name.
    Statement check(raw, "PRAGMA integrity_check(1)");
    if (check.prepare_code() != SQLITE_OK) return failed(FailureOf(raw, check.prepare_code()));
    const int step = sqlite3_step(check.get());
    if (step != SQLITE_ROW) return failed(FailureOf(raw, step));
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    const std::string finding = t != nullptr ? t : "";
    if (finding != "ok") {
      result.problem = SettingsFileProblem::kDamaged;
      result.detail = "its pages fail SQLite's integrity check: " + finding;
      return result;
    }
  }

  // A file that cannot be written is still read; its first write then warns and goes to memory.
  if (!options.read_only) {
    // Write-ahead log: a crash in the middle of a write leaves the file whole.
    auto failure = Exec(raw, "PRAGMA journal_mode = WAL");
    if (failure && !ReadOnlyFailure(failure)) return failed(*failure);
  }
  if (options.max_page_count) {
    auto failure = Exec(raw, "PRAGMA max_page_count = " + std::to_string(*options.max_page_count));
    if (failure) return failed(*failure);
  }
  if (!has_table && !options.read_only) {
    auto failure = Exec(raw, kCreateTable);
    if (failure && !ReadOnlyFailure(failure)) return failed(*failure);
    has_table = !failure;
  }

  if (has_table) {
    Statement rows(raw, "SELECT key, kind, value FROM settings");
    if (rows.prepare_code() != SQLITE_OK) return failed(FailureOf(raw, rows.prepare_code()));
    int unreadable = 0;
    std::string clamped;
    int step;
    while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
      if (!ReadRow(rows.get(), result.values_read, clamped)) ++unreadable;
    }
    if (step != SQLITE_DONE) return failed(FailureOf(raw, step));
    if (!clamped.empty()) {
      log.Warning("stored settings: \"" + path.string() +
                  "\" holds ints past the ones it keeps; they are read as the nearest: " + clamped);
    }
    if (unreadable > 0) {
      log.Warning("stored settings: \"" + path.string() + "\" holds " + std::to_string(unreadable) +
                  " entries that are not an int or a float; they are ignored");
    }
  }

  result.store.reset(
      new SqliteSettings(std::move(path), log, std::move(connection), result.values_read));
  return result;
}

SqliteSettings::SqliteSettings(std::filesystem::path file, Log& log,
                               std::unique_ptr<Connection> connection,
                               MemorySettings::Values values)
    : file_(std::move(file)),
      log_(&log),
      connection_(std::move(connection)),
      memory_(log, std::move(values)) {}

// Defined here because destroying connection_ needs the complete Connection, which the header only
// declares.
SqliteSettings::~SqliteSettings() = default;

bool SqliteSettings::in_memory_only() const {
  return connection_ == nullptr;
}

bool SqliteSettings::writable() const {
  // sqlite3_db_readonly gives 0 for read-write, 1 for read-only and -1 for an unknown database
  // name, so only 0 counts.
  return connection_ != nullptr && sqlite3_db_readonly(connection_->db, "main") == 0;
}

bool SqliteSettings::HasKey(const std::string& key) const {
  return memory_.HasKey(key);
}

int SqliteSettings::GetInt(const std::string& key, int fallback) const {
  return memory_.GetInt(key, fallback);
}

float SqliteSettings::GetFloat(const std::string& key, float fallback) const {
  return memory_.GetFloat(key, fallback);
}

// The order is the same in each change: file, memory, notification. WriteToFile reports no failure
// to its caller, so the copy takes the value whether or not the file did, and listeners are told
// once reads already return it.
void SqliteSettings::SetInt(const std::string& key, int value) {
  WriteToFile(WriteKind::kSet, key, Value(value));
  memory_.SetInt(key, value);
  NotifyWrite("set", key, Value(value));
}

void SqliteSettings::SetInts(const std::vector<std::pair<std::string, int>>& values) {
  WriteIntsToFile(values);
  memory_.SetInts(values);
  for (const auto& [key, value] : values)
    NotifyWrite("set", key, Value(value));
}

void SqliteSettings::SetFloat(const std::string& key, float value) {
  // NaN must not reach WriteToFile. SQLite binds it as NULL, the NOT NULL column would reject
  // that, and the failed write would end the use of the file for the rest of the run. No
  // notification is sent, as nothing changed.
  if (std::isnan(value)) {
    memory_.SetFloat(key, value);  // refuses it with a warning; the old value stays everywhere
    return;
  }
  WriteToFile(WriteKind::kSet, key, Value(value));
  memory_.SetFloat(key, value);
  NotifyWrite("set", key, Value(value));
}

void SqliteSettings::DeleteKey(const std::string& key) {
  WriteToFile(WriteKind::kDeleteKey, key, std::nullopt);
  memory_.DeleteKey(key);
  NotifyWrite("delete", key, std::nullopt);
}

void SqliteSettings::DeleteAll() {
  WriteToFile(WriteKind::kDeleteAll, "", std::nullopt);
  memory_.DeleteAll();
  NotifyWrite("delete_all", "", std::nullopt);
}

namespace {

// The one statement of a write. Keys are always bound, never part of the SQL text.
std::optional<Failure> RunWrite(sqlite3* db, const char* sql, const std::string* key,
                                const std::optional<StoredSettings::Value>& value) {
  // The statement is finalized on return, before the caller commits, rolls back or closes the
  // connection.
  Statement statement(db, sql);
  if (statement.prepare_code() != SQLITE_OK) return FailureOf(db, statement.prepare_code());
  sqlite3_stmt* stmt = statement.get();
  int code = SQLITE_OK;
  // The arguments must match the SQL: ?1 is the key, ?2 the kind and ?3 the value. Deleting a key
  // passes no value, and deleting everything passes neither.
  if (key != nullptr) {
    code = sqlite3_bind_text64(stmt, 1, key->data(), key->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
  if (code == SQLITE_OK && value) {
    if (const int* number = std::get_if<int>(&*value)) {
      code = sqlite3_bind_text(stmt, 2, "int", -1, SQLITE_STATIC);
      if (code == SQLITE_OK) code = sqlite3_bind_int(stmt, 3, *number);
    } else {
      code = sqlite3_bind_text(stmt, 2, "float", -1, SQLITE_STATIC);
      // Binding as a double stores 2.0 as a real, which the CHECK on float rows demands.
      if (code == SQLITE_OK) code = sqlite3_bind_double(stmt, 3, std::get<float>(*value));
    }
  }
  if (code == SQLITE_OK) code = sqlite3_step(stmt);
  // None of these statements returns rows, so SQLITE_DONE is the one success. A failed bind skips
  // the step and is reported here as well.
  if (code != SQLITE_DONE) return FailureOf(db, code);
  return std::nullopt;
}

}  // namespace

void SqliteSettings::WriteToFile(WriteKind kind, const std::string& key,
                                 const std::optional<Value>& value) {
  if (!connection_) return;
  sqlite3* db = connection_->db;
  const char* sql = nullptr;
  switch (kind) {
    case WriteKind::kSet:
      sql =
          "INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3) "
          "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
      break;
    case WriteKind::kDeleteKey:
      sql = "DELETE FROM settings WHERE key = ?1";
      break;
    case WriteKind::kDeleteAll:
      sql = "DELETE FROM settings";
      break;
  }

  // One transaction per write: either all of it reaches the file or none of it does.
  std::optional<Failure> failure = Exec(db, "BEGIN IMMEDIATE");
  if (!failure) {
    failure = RunWrite(db, sql, kind == WriteKind::kDeleteAll ? nullptr : &key, value);
    if (!failure) failure = Exec(db, "COMMIT");
  }
  if (!failure) return;
  GiveUpFile(failure->code, failure->message);
}

void SqliteSettings::WriteIntsToFile(const std::vector<std::pair<std::string, int>>& values) {
  if (!connection_) return;
  sqlite3* db = connection_->db;
  const char* sql =
      "INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3) "
      "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
  // One transaction for the lot: a failure or a kill before COMMIT leaves every old value.
  std::optional<Failure> failure = Exec(db, "BEGIN IMMEDIATE");
  for (std::size_t i = 0; !failure && i < values.size(); ++i)
    failure = RunWrite(db, sql, &values[i].first, Value(values[i].second));
  if (!failure) failure = Exec(db, "COMMIT");
  if (!failure) return;
  GiveUpFile(failure->code, failure->message);
}

void SqliteSettings::GiveUpFile(int code, const std::string& message) {
  sqlite3* db = connection_->db;
  if (sqlite3_get_autocommit(db) == 0) Exec(db, "ROLLBACK");  // the file keeps its old values

  connection_.reset();  // let go of the file before a damaged one is moved aside
  log_->Warning(HandleUnusableSettingsFile(file_, Classify(code), message) +
                "; this and every later change are kept in memory only for the rest of this run");
}

}  // namespace engine
