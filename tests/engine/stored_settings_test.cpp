/*
 * Checks a key/value settings store in two forms, in memory and in an SQLite file, first with
 * tests that both must pass and then with files that are damaged, foreign, locked, read-only, full
 * or left by a killed writer. Warnings go into a recording log, because a store that falls back to
 * memory keeps answering as before and the warning is what gives it away. The file is then
 * examined from outside, by its bytes, a raw SQLite connection or a new open, to tell what reached
 * the disk from what the store remembers. The closing tests cover how the settings folder is
 * chosen and made.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/settings/memory_settings.h"
#include "engine/settings/open_stored_settings.h"
#include "engine/settings/settings_folder.h"
#include "engine/settings/sqlite_settings.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Value = StoredSettings::Value;

// A fresh folder under the test's temporary folder, removed afterwards.
class TempFolder {
 public:
  // The process id keeps parallel runs apart, and the first removal clears what an earlier process
  // with the same id left behind. Names of parameterized tests contain slashes, as in
  // "Stores/StoredSettingsContract" and "DeletesOneKeyOrAllOfThem/file", so the path can be
  // several folders deep and needs create_directories. current_test_info() is null outside a
  // running test, so build this object inside one or as a fixture member.
  TempFolder() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::path(::testing::TempDir()) / ("ironsink_settings_" + std::to_string(getpid())) /
            (std::string(test->test_suite_name()) + "." + test->name());
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A log that keeps its warnings and prints nothing.
struct RecordingLog {
  // The sink captures this, so the object has to stay where it was built for as long as its log is
  // in use. Setting SHOW_LOG to any value turns console output back on.
  RecordingLog() {
    log.SetConsole(getenv("SHOW_LOG") != nullptr);
    log.AddSink([this](LogLevel level, const std::string& line) {
      if (level == LogLevel::kWarning) warnings.push_back(line);
    });
  }
  Log log;
  std::vector<std::string> warnings;
};

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opening for both input and output keeps the existing content, so the bytes replace a stretch at
// `at` and the rest stays; output alone would truncate the file. That mode fails on a missing
// file, which is why a second open follows to create it.
void WriteBytes(const fs::path& file, const std::string& bytes, std::streamoff at = 0) {
  std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
  if (!out) out.open(file, std::ios::binary | std::ios::out);
  out.seekp(at);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The standard fixes the output of mt19937 for a given seed, so the same damage is done in each
// run and on each platform.
std::string RandomBytes(size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& b : bytes)
    b = static_cast<char>(random() & 0xff);
  return bytes;
}

// Ends a forked child at once and reaps it.
void KillChild(pid_t child) {
  // SIGKILL cannot be caught, so the child gets no chance to close its store. Once waitpid
  // returns, the child's descriptors and file locks are gone and nothing more can be written to
  // the file or the pipe.
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
}

// A second program's connection to the same file.
class OtherConnection {
 public:
  explicit OtherConnection(const fs::path& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
  }
  ~OtherConnection() { sqlite3_close(db_); }
  // The first column of the first row of `sql`.
  std::string QueryText(const std::string& sql) {
    // A statement that fails to prepare, a result without rows and a NULL column all come back as
    // an empty string. The text belongs to the statement, so it is copied before sqlite3_finalize
    // frees it; finalizing a null statement does nothing.
    sqlite3_stmt* stmt = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      out = t != nullptr ? t : "";
    }
    sqlite3_finalize(stmt);
    return out;
  }
  void Exec(const std::string& sql) {
    // SQLite allocates the message, so it goes back through sqlite3_free, which accepts null when
    // there was no error.
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << sql << ": " << (error ? error : "");
    sqlite3_free(error);
  }

 private:
  sqlite3* db_ = nullptr;
};

// ---- What every store must do, in memory and on file ----

struct StoreKind {
  // Becomes the last part of the test's name, so it may hold letters, digits and underscores and
  // must differ between kinds.
  const char* name;
  bool on_file;
};

// Runs each TEST_P once per StoreKind. Tests call Reopen() where the game would be launched again;
// for the memory store that changes nothing, so the same expectations hold for both kinds.
class StoredSettingsContract : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override { Reopen(); }

  // The file store is closed and opened again, as at the next launch; the memory store stays.
  void Reopen() {
    if (!GetParam().on_file) {
      if (!store_) store_ = std::make_unique<MemorySettings>(log_.log);
      return;
    }
    // The old store has to be closed before the next one opens. Assigning the new one directly
    // would open the file while the old connection still held it.
    store_.reset();
    // On the first call none of these nested folders exists, so opening must also make the missing
    // parents.
    store_ = OpenStoredSettings(folder_.path() / "not" / "yet" / "made" / "settings.db", log_.log);
  }

  // Members are destroyed in reverse order, so the store closes first, while its log and folder
  // still exist.
  TempFolder folder_;
  RecordingLog log_;
  std::unique_ptr<StoredSettings> store_;
};

TEST_P(StoredSettingsContract, KeepsEachValueWithItsKindAndConvertsOnRequest) {
  struct Case {
    std::string key;
    Value value;
    int as_int;
    float as_float;
  };
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  const std::vector<Case> cases = {
      {"TimerLevel", 3, 3, 3.0f},
      {"HoleScale", 2.0f, 2, 2.0f},  // a whole float stays a float
      {"negative", -2.75f, -2, -2.75f},
      {"huge", 1e30f, kMax, 1e30f},
      {"minus_infinity", -kInf, kMin, -kInf},
      {"lowest_int", kMin, kMin, -2147483648.0f},
      {"x'); DROP TABLE settings;--", 42, 42, 42.0f},
      {"\"; DELETE FROM settings; --", 0.25f, 0, 0.25f},
      {"?1 %s :key @x $y", 8, 8, 8.0f},
      {"", 0.5f, 0, 0.5f},
      {"日本語のキー", 5, 5, 5.0f},
      {std::string("a\0b", 3), 6, 6, 6.0f},  // not the same key as "a"
      {"a", 7, 7, 7.0f},
  };
  // Written as a float here and as an int after the loop, so the later write must replace the kind
  // as well as the value.
  store_->SetFloat("changes_kind", 9.5f);
  for (const Case& c : cases) {
    // The variant's held type picks the setter, so 2.0f goes in as a float even though it is a
    // whole number.
    if (const int* i = std::get_if<int>(&c.value)) {
      store_->SetInt(c.key, *i);
    } else {
      store_->SetFloat(c.key, std::get<float>(c.value));
    }
  }
  store_->SetInt("changes_kind", 1);

  // The first pass reads the values as just written, the second after Reopen() at the end of the
  // first, when the file store has to find them on disk.
  for (int launch = 0; launch < 2; ++launch) {
    SCOPED_TRACE(launch == 0 ? "as written" : "after reopening");
    for (const Case& c : cases) {
      SCOPED_TRACE("key \"" + c.key + "\"");
      EXPECT_TRUE(store_->HasKey(c.key));
      // No case expects -1, so a key that was lost and answered with the default fails here.
      EXPECT_EQ(store_->GetInt(c.key, -1), c.as_int);
      EXPECT_EQ(store_->GetFloat(c.key, -1), c.as_float);
    }
    EXPECT_EQ(store_->GetInt("changes_kind"), 1);
    EXPECT_EQ(store_->GetFloat("changes_kind"), 1.0f);
    EXPECT_FALSE(store_->HasKey("missing"));
    EXPECT_EQ(store_->GetInt("missing", -4), -4);
    EXPECT_EQ(store_->GetFloat("missing", 5.5f), 5.5f);
    Reopen();
  }
  EXPECT_THAT(log_.warnings, ::testing::IsEmpty());
}

TEST_P(StoredSettingsContract, DeletesOneKeyOrAllOfThem) {
  store_->SetInt("TimerLevel", 2);
  store_->SetFloat("Time", 20.0f);
  store_->SetInt("Stage_Index", 4);
  store_->DeleteKey("Stage_Index");
  // Deleting a key that was never stored must be harmless to the others.
  store_->DeleteKey("never_there");
  Reopen();
  EXPECT_FALSE(store_->HasKey("Stage_Index"));
  EXPECT_EQ(store_->GetInt("TimerLevel"), 2);
  EXPECT_EQ(store_->GetFloat("Time"), 20.0f);

  // Looked at both before and after reopening, to show that the wipe took effect in the running
  // store and in the file.
  store_->DeleteAll();
  EXPECT_FALSE(store_->HasKey("TimerLevel"));
  Reopen();
  EXPECT_FALSE(store_->HasKey("TimerLevel"));
  EXPECT_FALSE(store_->HasKey("Time"));

  store_->SetInt("SizeLevel", 3);  // the store is still writable after a wipe
  Reopen();
  EXPECT_EQ(store_->GetInt("SizeLevel"), 3);
}

TEST_P(StoredSettingsContract, TellsTheListenerOfEachWriteAndRefusesNotANumber) {
  struct Heard {
    std::string op, key;
    std::optional<Value> value;
    bool operator==(const Heard&) const = default;
  };
  std::vector<Heard> heard;
  store_->SetWriteListener(
      [&](const std::string& op, const std::string& key, const std::optional<Value>& value) {
        heard.push_back({op, key, value});
      });
  store_->SetInt("WeightLevel", 2);
  store_->SetFloat("WeightMag", 1.5f);
  store_->SetFloat("WeightMag", std::nanf(""));
  store_->DeleteKey("WeightLevel");
  store_->DeleteAll();

  // Five calls give four entries: the NaN write is refused before the listener hears of it. Both
  // kinds of deletion carry no value.
  const std::vector<Heard> expected = {{"set", "WeightLevel", Value(2)},
                                       {"set", "WeightMag", Value(1.5f)},
                                       {"delete", "WeightLevel", std::nullopt},
                                       {"delete_all", "", std::nullopt}};
  EXPECT_EQ(heard, expected);
  ASSERT_EQ(log_.warnings.size(), 1u);
  EXPECT_THAT(log_.warnings[0], HasSubstr("\"WeightMag\""));
  EXPECT_THAT(log_.warnings[0], HasSubstr("not a number"));
}

TEST_P(StoredSettingsContract, KeepsTheOldValueWhenGivenNotANumber) {
  store_->SetFloat("HoleSpeed", 5.5f);
  store_->SetFloat("HoleSpeed", std::nanf(""));
  EXPECT_EQ(store_->GetFloat("HoleSpeed"), 5.5f);
  Reopen();
  EXPECT_EQ(store_->GetFloat("HoleSpeed"), 5.5f);
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in StoreKind's namespace.
// Without it a failing parameter would be printed as raw bytes.
void PrintTo(const StoreKind& kind, std::ostream* out) {
  *out << kind.name;
}

INSTANTIATE_TEST_SUITE_P(Stores, StoredSettingsContract,
                         ::testing::Values(StoreKind{"memory", false}, StoreKind{"file", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The file store when the file lets it down ----

class SqliteSettingsTest : public ::testing::Test {
 protected:
  std::unique_ptr<StoredSettings> Open(const SqliteSettingsOptions& options = {}) {
    return OpenStoredSettings(file_, log_.log, options);
  }

  // A settings file holding "TimerLevel" = 2 and "Time" = 25.5, closed again.
  void MakeFile() {
    auto store = Open();
    store->SetInt("TimerLevel", 2);
    store->SetFloat("Time", 25.5f);
    // Closing the last connection copies the write-ahead log into the main file and removes the
    // log. The tests that damage or compare settings.db depend on everything being in that one
    // file.
    store.reset();
    const std::string header = ReadBytes(file_).substr(0, 20);
    // The check below reads index 18, so a shorter file has to stop the helper first. In an SQLite
    // header that byte is 1 for a rollback journal and 2 for write-ahead logging.
    ASSERT_EQ(header.size(), 20u);
    EXPECT_EQ(header[18], 2) << "not in write-ahead-log mode";  // file format write version
  }

  void ExpectFileStillHoldsItsValues() {
    auto store = Open();
    EXPECT_EQ(store->GetInt("TimerLevel"), 2);
    EXPECT_EQ(store->GetFloat("Time"), 25.5f);
  }

  // Bare names, so a leftover journal or a file moved aside shows up in a comparison with
  // "settings.db".
  std::vector<fs::path> FilesInFolder() const {
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder_.path())) {
      names.push_back(entry.path().filename());
    }
    return names;
  }

  TempFolder folder_;
  RecordingLog log_;
  // Built from folder_, which therefore has to be declared above it.
  fs::path file_ = folder_.path() / "settings.db";
};

TEST_F(SqliteSettingsTest, DamagedFileIsMovedAsideAndTheRunGoesOnInMemory) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
  };
  // The four cases fail at different depths. Random bytes from offset 0 or over the first 100
  // destroy SQLite's header; 4096 bytes at offset 4096 leave the header readable and hit what lies
  // behind it; a cut to 1500 bytes keeps the header but not a whole page of the default 4096.
  const std::vector<Case> cases = {
      {"random bytes", [](const fs::path& f) { WriteBytes(f, RandomBytes(8192, 7)); }},
      {"settings table overwritten",
       [](const fs::path& f) { WriteBytes(f, RandomBytes(4096, 11), 4096); }},
      {"header page cut short", [](const fs::path& f) { fs::resize_file(f, 1500); }},
      {"header overwritten", [](const fs::path& f) { WriteBytes(f, RandomBytes(100, 13)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_.path());
    fs::create_directories(folder_.path());
    MakeFile();
    c.damage(file_);
    // Kept so that the renamed file can be compared byte for byte: moving it aside must preserve
    // what the player had.
    const std::string damaged = ReadBytes(file_);
    log_.warnings.clear();

    auto store = Open();
    ASSERT_EQ(log_.warnings.size(), 1u);
    EXPECT_THAT(log_.warnings[0], HasSubstr("\"" + file_.string() + "\""));
    EXPECT_THAT(log_.warnings[0], HasSubstr("damaged or not a database"));
    EXPECT_FALSE(fs::exists(file_));
    const std::vector<fs::path> files = FilesInFolder();
    // Exactly one file means that the damaged one was renamed rather than copied and that no
    // journal stayed beside it.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_THAT(files[0].string(), StartsWith("settings.db.damaged-"));
    EXPECT_THAT(log_.warnings[0], HasSubstr(files[0].string()));
    EXPECT_EQ(ReadBytes(folder_.path() / files[0]), damaged);

    store->SetInt("SizeLevel", 3);
    EXPECT_EQ(store->GetInt("SizeLevel"), 3);
    store.reset();
    EXPECT_FALSE(fs::exists(file_));  // the run went on in memory
    EXPECT_EQ(log_.warnings.size(), 1u);

    // The value 3 lived in memory and is gone, while 4, written to the new file, survives another
    // open. The warning count stays at 1, so the file moved aside is not reported again.
    auto next_launch = Open();  // starts a fresh file
    EXPECT_FALSE(next_launch->HasKey("SizeLevel"));
    next_launch->SetInt("SizeLevel", 4);
    next_launch.reset();
    EXPECT_EQ(Open()->GetInt("SizeLevel"), 4);
    EXPECT_EQ(log_.warnings.size(), 1u);
  }
}

TEST_F(SqliteSettingsTest, ADatabaseOfSomethingElseIsRefusedWithoutChangingAByte) {
  const struct {
    const char* name;
    const char* sql;
    // Expected both in the warning of the ordinary open and in the exception of OpenGivenSettings,
    // so the two must explain a refusal alike.
    const char* detail;
  } cases[] = {
      {"another program's table", "CREATE TABLE scores (player TEXT, points INTEGER)",
       "it holds the table \"scores\""},
      {"a settings table of other columns",
       "CREATE TABLE settings (name TEXT PRIMARY KEY, enabled INTEGER)",
       "its table \"settings\" has the columns (name, enabled), not (key, kind, value)"},
      {"our table beside a view",
       "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind TEXT, value);"
       "CREATE VIEW everything AS SELECT * FROM settings",
       "it holds the view \"everything\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_.path());
    fs::create_directories(folder_.path());
    { OtherConnection(file_).Exec(c.sql); }
    // Taken after the connection that made the tables has closed, so any later difference comes
    // from the opens below.
    const std::string before = ReadBytes(file_);
    log_.warnings.clear();

    auto store = Open();
    ASSERT_EQ(log_.warnings.size(), 1u);
    EXPECT_THAT(log_.warnings[0], HasSubstr("\"" + file_.string() +
                                            "\" is a database of "
                                            "something else"));
    EXPECT_THAT(log_.warnings[0], HasSubstr(c.detail));
    store->SetInt("TimerLevel", 2);
    EXPECT_EQ(store->GetInt("TimerLevel"), 2);
    store.reset();
    EXPECT_EQ(FilesInFolder(), std::vector<fs::path>{"settings.db"}) << "not moved, no journal";
    EXPECT_EQ(ReadBytes(file_), before) << "the header (journal mode) and tables are as they were";

    // The same file given on purpose has to throw instead of falling back to memory; reaching
    // ADD_FAILURE means that a store was handed out.
    try {
      OpenGivenSettings(file_, log_.log);
      ADD_FAILURE() << "a path given on purpose was used";
    } catch (const SettingsPathError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.detail));
    }
    EXPECT_EQ(ReadBytes(file_), before);
  }
}

SqliteSettingsOptions ReadOnly() {
  SqliteSettingsOptions options;
  options.read_only = true;
  return options;
}

TEST_F(SqliteSettingsTest, APathGivenOnPurposeMustBeUsableOrNothingIsPlayed) {
  // An ordinary file used as a parent folder below, so the path under it can be neither opened nor
  // created.
  std::ofstream(folder_.path() / "plain") << "a file, not a folder";
  const struct {
    const char* name;
    fs::path path;
    SqliteSettingsOptions options;
    const char* message;
  } cases[] = {
      {"a folder", folder_.path(), {}, "is a folder; give the path of a settings file"},
      {"under a file", folder_.path() / "plain" / "settings.db", {}, "could not be used"},
      {"unwritable", file_, ReadOnly(), "is read-only"},
  };
  // The "unwritable" case needs an existing, valid file, so that being read-only is the one reason
  // to refuse it.
  MakeFile();
  const std::string before = ReadBytes(file_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      OpenGivenSettings(c.path, log_.log, c.options);
      ADD_FAILURE() << "opened";
    } catch (const SettingsPathError& e) {
      EXPECT_THAT(e.what(), HasSubstr("\"" + fs::absolute(c.path).string() + "\""));
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
  EXPECT_EQ(ReadBytes(file_), before);
  EXPECT_TRUE(fs::is_regular_file(folder_.path() / "plain"));
  // The same path opens once the read-only option is gone, so the refusal did not come from the
  // file itself.
  auto store = OpenGivenSettings(file_, log_.log);
  EXPECT_EQ(store->GetInt("TimerLevel"), 2);
}

// A writer killed at random points: the file stays whole and holds every acknowledged value.
// IRONSINK_SETTINGS_KILLS sets the number of kills (scripts/settings_crash.sh runs 200).
TEST_F(SqliteSettingsTest, AWriterKilledMidWriteLeavesAWholeFileWithEveryAcknowledgedValue) {
  const char* wanted = std::getenv("IRONSINK_SETTINGS_KILLS");
  // atoi turns text that is no number into 0; the loop then does nothing and the last check, 0 >
  // 0, fails.
  const int kills = wanted != nullptr ? std::atoi(wanted) : 50;
  std::mt19937 random(2026);
  int acknowledged_total = 0;
  for (int round = 0; round < kills; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round));
    // The child reports each finished step through this pipe. What it wrote stays in the pipe
    // after its death, so the parent can read it once the child is gone.
    int ack[2];
    ASSERT_EQ(pipe(ack), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ack[0]);
      Log quiet;
      quiet.SetConsole(getenv("SHOW_LOG") != nullptr);
      auto store = OpenStoredSettings(file_, quiet);
      // Goes on from the counter the previous round left in the file, so the numbers keep rising
      // across kills.
      for (int i = store->GetInt("n", 0) + 1;; ++i) {
        // The order sets the bounds checked later: n, then f, then now and then "gone", and the
        // acknowledgement last. "gone" is deleted at 7, set at 10, deleted at 14 and so on, which
        // mixes deletes into the writes.
        store->SetInt("n", i);
        store->SetFloat("f", static_cast<float>(i) + 0.5f);
        if (i % 7 == 0) store->DeleteKey("gone");
        if (i % 7 == 3) store->SetInt("gone", i);
        // _exit skips the destructors and exit handlers that the child inherited from the test
        // process by the fork.
        if (write(ack[1], &i, sizeof i) != sizeof i) _exit(1);  // acknowledged
      }
    }
    // Without this the parent would hold a write end itself, and the read loop below would block
    // instead of seeing the end of the pipe.
    close(ack[1]);
    // Between 5 and 45 milliseconds. The seed fixes the delays, but where a kill lands still
    // depends on scheduling.
    std::this_thread::sleep_for(std::chrono::microseconds(5'000 + random() % 40'000));
    KillChild(child);
    // Stays at -1 when the child died before its first acknowledgement; the bounds on n and f are
    // then skipped, since there is nothing to hold them to.
    int last = -1, value;
    while (read(ack[0], &value, sizeof value) == sizeof value)
      last = value;
    close(ack[0]);

    {
      OtherConnection check(file_);
      EXPECT_EQ(check.QueryText("PRAGMA integrity_check"), "ok");
    }
    // Opened directly rather than through OpenStoredSettings, so that a failure shows as a null
    // store with a reason and not as a working store in memory.
    SqliteSettings::OpenResult opened = SqliteSettings::Open(file_, log_.log);
    ASSERT_NE(opened.store, nullptr) << opened.detail;
    const int n = opened.store->GetInt("n", 0);
    if (last >= 0) {
      // The write after the last acknowledged one may have reached the file, never more.
      EXPECT_GE(n, last);
      // With 41 as the last acknowledged number, n may be 41 or 42 and f 41.5 or 42.5. The child
      // may have died between a write and its acknowledgement, but it cannot have started on 43.
      EXPECT_LE(n, last + 1);
      ++acknowledged_total;
    }
    const float f = opened.store->GetFloat("f", 0.5f);
    if (last >= 0) {
      // Exact comparison works because a float holds a whole number plus one half exactly up to
      // 2^23.
      EXPECT_TRUE(f == static_cast<float>(last) + 0.5f || f == static_cast<float>(last) + 1.5f)
          << "n " << n << ", f " << f << ", last acknowledged " << last;
    }
  }
  std::printf("settings crash: %d kills, %d after an acknowledged write, the counter at %d\n",
              kills, acknowledged_total, OpenStoredSettings(file_, log_.log)->GetInt("n"));
  EXPECT_TRUE(log_.warnings.empty());
  // For 50 kills this asks for at least 13, so the test cannot pass by mostly killing children
  // that had not written yet.
  EXPECT_GT(acknowledged_total, kills / 4) << "too few kills landed after a write";
}

TEST_F(SqliteSettingsTest, ReadOnlyFileIsReadAndItsFirstWriteGoesToMemoryWithOneWarning) {
  MakeFile();
  const std::string before = ReadBytes(file_);
  log_.warnings.clear();

  SqliteSettingsOptions read_only;
  read_only.read_only = true;
  auto store = Open(read_only);
  EXPECT_EQ(store->GetInt("TimerLevel"), 2);
  EXPECT_EQ(store->GetFloat("Time"), 25.5f);
  EXPECT_THAT(log_.warnings, ::testing::IsEmpty());

  // Reading gave no warning; this first write does, and from here on changes are kept in memory on
  // top of the values already read.
  store->SetInt("TimerLevel", 3);
  ASSERT_EQ(log_.warnings.size(), 1u);
  EXPECT_THAT(log_.warnings[0], HasSubstr("\"" + file_.string() + "\""));
  EXPECT_THAT(log_.warnings[0], HasSubstr("read-only"));
  store->SetFloat("HoleScale", 3.0f);
  store->DeleteKey("Time");
  EXPECT_EQ(store->GetInt("TimerLevel"), 3);
  EXPECT_EQ(store->GetFloat("HoleScale"), 3.0f);
  // "Time" is still in the file, so the store must answer from memory and not look there again.
  EXPECT_FALSE(store->HasKey("Time"));
  EXPECT_EQ(log_.warnings.size(), 1u);
  store.reset();

  EXPECT_EQ(ReadBytes(file_), before);
  ExpectFileStillHoldsItsValues();
}

TEST_F(SqliteSettingsTest, LockedFileWarnsOnceAndGoesOnInMemoryWithoutWaitingLong) {
  SqliteSettingsOptions quick;
  // Bounds how long a locked file can hold up each attempt below.
  quick.busy_timeout = std::chrono::milliseconds(50);

  // Locked before the game opens it: nothing can be read, and the file is left where it is.
  MakeFile();
  {
    OtherConnection other(file_);
    other.Exec("PRAGMA journal_mode = DELETE");  // a rollback journal lets it shut readers out
    other.Exec("BEGIN EXCLUSIVE");
    log_.warnings.clear();
    auto store = Open(quick);
    ASSERT_EQ(log_.warnings.size(), 1u);
    EXPECT_THAT(log_.warnings[0], HasSubstr("\"" + file_.string() + "\""));
    EXPECT_THAT(log_.warnings[0], HasSubstr("locked"));
    store->SetInt("TimerLevel", 5);
    EXPECT_EQ(store->GetInt("TimerLevel"), 5);
    EXPECT_EQ(log_.warnings.size(), 1u);
    other.Exec("ROLLBACK");
  }
  EXPECT_EQ(FilesInFolder(), std::vector<fs::path>{"settings.db"});
  ExpectFileStillHoldsItsValues();

  // Locked while the game runs: the write waits briefly, then the store goes on in memory.
  {
    // Opened before the lock is taken, so the store has read the file and it is the write that
    // meets the lock.
    auto store = Open(quick);
    OtherConnection other(file_);
    other.Exec("BEGIN EXCLUSIVE");
    log_.warnings.clear();
    store->SetInt("TimerLevel", 6);
    ASSERT_EQ(log_.warnings.size(), 1u);
    EXPECT_THAT(log_.warnings[0], HasSubstr("\"" + file_.string() + "\""));
    EXPECT_THAT(log_.warnings[0], HasSubstr("locked"));
    other.Exec("ROLLBACK");
    store->SetFloat("Time", 1.0f);  // the file is free again, but the store stays in memory
    EXPECT_EQ(store->GetInt("TimerLevel"), 6);
    EXPECT_EQ(store->GetFloat("Time"), 1.0f);
    EXPECT_EQ(log_.warnings.size(), 1u);
  }
  // The file must still hold 2 and 25.5, not the 6 and 1.0 the store answered with.
  ExpectFileStillHoldsItsValues();
}

TEST_F(SqliteSettingsTest, FullDiskKeepsTheOldValuesInTheFileAndTheNewOneInMemory) {
  MakeFile();
  log_.warnings.clear();
  const std::string long_key(20000, 'k');  // needs pages the capped file cannot have
  {
    SqliteSettingsOptions capped;
    // SQLite does not let the limit fall below the present size, so 1 means that the file cannot
    // grow, while its existing pages can still be rewritten.
    capped.max_page_count = 1;  // raised to the file's present size
    auto store = Open(capped);
    store->SetInt(long_key, 1);
    ASSERT_EQ(log_.warnings.size(), 1u);
    EXPECT_THAT(log_.warnings[0], HasSubstr("\"" + file_.string() + "\""));
    EXPECT_THAT(log_.warnings[0], HasSubstr("no room"));
    EXPECT_EQ(store->GetInt(long_key), 1);
    // This value would fit into the existing pages, but after the failed write the store has left
    // the file. The check after the block shows that 2 is still stored there.
    store->SetInt("TimerLevel", 9);
    EXPECT_EQ(store->GetInt("TimerLevel"), 9);
    EXPECT_EQ(log_.warnings.size(), 1u);
  }
  ExpectFileStillHoldsItsValues();
  EXPECT_FALSE(Open()->HasKey(long_key));
}

// Values stored together reach the file all or none: a batch whose last value finds no room
// leaves the file with none of them (its first ones too), and the store keeps them in memory.
TEST_F(SqliteSettingsTest, ValuesStoredTogetherReachTheFileAllOrNone) {
  MakeFile();
  {
    auto store = Open();
    store->SetInts({{"TimerLevel", 3}, {"SizeLevel", 4}});
    EXPECT_EQ(store->GetInt("SizeLevel"), 4);
  }
  EXPECT_EQ(Open()->GetInt("TimerLevel"), 3);
  EXPECT_EQ(Open()->GetInt("SizeLevel"), 4);
  {
    // Puts the file back to what MakeFile() wrote, as the helper at the end expects those values.
    auto store = Open();
    store->SetInts({{"TimerLevel", 2}});
    store->DeleteKey("SizeLevel");
  }
  log_.warnings.clear();
  const std::string long_key(20000, 'k');  // needs pages the capped file cannot have
  {
    SqliteSettingsOptions capped;
    capped.max_page_count = 1;  // raised to the file's present size
    auto store = Open(capped);
    // The first two entries are small and the long key comes last, so writing them one by one
    // could have stored 7 before running out of room.
    store->SetInts({{"TimerLevel", 7}, {"WeightLevel", 5}, {long_key, 1}});
    ASSERT_EQ(log_.warnings.size(), 1u);
    EXPECT_THAT(log_.warnings[0], HasSubstr("no room"));
    EXPECT_EQ(store->GetInt("TimerLevel"), 7);
    EXPECT_EQ(store->GetInt("WeightLevel"), 5);
  }
  ExpectFileStillHoldsItsValues();
  auto store = Open();
  EXPECT_FALSE(store->HasKey("WeightLevel"));
  EXPECT_FALSE(store->HasKey(long_key));
}

TEST_F(SqliteSettingsTest, PathThatCannotBeOpenedWarnsOnceAndIsLeftAlone) {
  // The inner folder keeps the path from being empty, so its survival shows that nothing was
  // cleared or replaced.
  fs::create_directories(file_ / "inside");  // a folder where the file should be
  auto store = Open();
  ASSERT_EQ(log_.warnings.size(), 1u);
  EXPECT_THAT(log_.warnings[0], HasSubstr("\"" + file_.string() + "\""));
  // A damaged file is moved aside; a path that merely cannot be opened must stay where it is.
  EXPECT_THAT(log_.warnings[0], ::testing::Not(HasSubstr("moved")));
  store->SetInt("TimerLevel", 2);
  EXPECT_EQ(store->GetInt("TimerLevel"), 2);
  EXPECT_EQ(log_.warnings.size(), 1u);
  EXPECT_TRUE(fs::is_directory(file_ / "inside"));
}

// An int past the ones a store keeps is read as the nearest of them, with one warning naming
// each; an entry that is neither an int nor a float is skipped, with one warning.
TEST_F(SqliteSettingsTest, IntsPastTheKeptRangeAreReadAsTheNearestAndOtherEntriesSkipped) {
  {
    OtherConnection other(file_);
    // The value column has no declared type, so SQLite keeps integers, text and reals just as they
    // are inserted.
    other.Exec("CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind TEXT, value)");
    other.Exec(
        "INSERT INTO settings VALUES ('TimerLevel', 'int', 2), ('text', 'int', 'two'), "
        "('too_big', 'int', 3000000000), ('too_small', 'int', -3000000000), "
        "('other_kind', 'bool', 1), ('Time', 'float', 25.5)");
  }
  auto store = Open();
  ASSERT_EQ(log_.warnings.size(), 2u);
  EXPECT_THAT(log_.warnings[0], HasSubstr("\"" + file_.string() + "\" holds ints past"));
  EXPECT_THAT(log_.warnings[0], HasSubstr("too_big 3000000000 as 2147483647"));
  EXPECT_THAT(log_.warnings[0], HasSubstr("too_small -3000000000 as -2147483648"));
  // The two skipped entries are 'text', whose kind says int but whose value is text, and
  // 'other_kind', whose kind is unknown. The clamped ints are not among them.
  EXPECT_THAT(log_.warnings[1], HasSubstr("\"" + file_.string() + "\" holds 2 entries"));
  EXPECT_EQ(store->GetInt("TimerLevel"), 2);
  EXPECT_EQ(store->GetFloat("Time"), 25.5f);
  EXPECT_EQ(store->GetInt("too_big"), std::numeric_limits<int>::max());
  EXPECT_EQ(store->GetInt("too_small"), std::numeric_limits<int>::min());
  for (const char* key : {"text", "other_kind"})
    EXPECT_FALSE(store->HasKey(key)) << key;
}

// ---- Where the file lives ----

TEST(SettingsFolder, FollowsXdgDataHomeThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    fs::path expected;
  };
  // An absolute XDG path wins. A relative one is ignored in favour of the home folder, and with
  // neither value set the result is relative to the working directory.
  const std::vector<Case> cases = {
      {"/data", "/home/p", "/data/ironsink"},
      {nullptr, "/home/p", "/home/p/.local/share/ironsink"},
      {"", "/home/p", "/home/p/.local/share/ironsink"},
      {"relative/data", "/home/p", "/home/p/.local/share/ironsink"},
      {nullptr, nullptr, "ironsink"},
  };
  for (const Case& c : cases) {
    // Streaming a null char pointer is undefined, so unset values are replaced by a word.
    EXPECT_EQ(SettingsFolderFrom(c.xdg, c.home), c.expected)
        << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)");
  }
}

TEST(SettingsFolder, DefaultFolderIsMadeWhenMissing) {
  TempFolder folder;
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied because the pointer from getenv may no longer be valid after setenv.
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  const fs::path data = folder.path() / "data";
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  const fs::path made = DefaultSettingsFolder();
  // Restored before the checks, so that later tests in this process see the old environment; a
  // variable that was unset is removed again, not left empty.
  if (saved) {
    setenv("XDG_DATA_HOME", saved->c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  EXPECT_EQ(made, data / "ironsink");
  EXPECT_TRUE(fs::is_directory(made));
}

}  // namespace
}  // namespace engine
