// The player's profile file: kept across launches when it can be used; one warning, a fresh
// profile in memory and the file left alone (a damaged one moved aside) when it cannot.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "flow/player_profile.h"
#include "tests/support/game_process.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened reads as an empty
// string.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test an empty folder and a log whose lines above or beside the info level land in
// `problems_`. Tests open the store through Open, then judge it by three things: the lines logged,
// the files in the folder and the entries held.
class ProfileFileTest : public ::testing::Test {
 protected:
  ProfileFileTest() {
    // The folder's name is the same for the tests of this fixture, so leftovers of a run that
    // broke off are cleared first; otherwise Files would list them.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    log_.SetConsole(false);
    log_.AddSink([this](engine::LogLevel level, const std::string& line) {
      if (level != engine::LogLevel::kInfo) problems_.push_back(line);
    });
  }
  ~ProfileFileTest() override { fs::remove_all(folder_); }

  std::unique_ptr<engine::StoredSettings> Open(const engine::SqliteSettingsOptions& options = {}) {
    return PlayerProfile::OpenFile(file_, log_, options);
  }
  // A profile file of a player who won the first three stages and saw the hint.
  void MakeFile() {
    // The store is local and is closed on return, so the caller finds a finished file with no
    // other user.
    auto store = Open();
    store->SetInt(PlayerProfile::kContinueStageKey, 3);
    store->SetInt(PlayerProfile::kHighestStageKey, 3);
    store->SetInt(PlayerProfile::kDragHintSeenKey, 1);
  }
  // The directory iterator gives no fixed order, so compare whole lists only when one entry is
  // expected.
  std::vector<fs::path> Files() const {
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.push_back(entry.path().filename());
    return names;
  }
  // The store as the game holds it.
  static bool IsFresh(engine::StoredSettings& store) { return store.Entries().empty(); }

  fs::path folder_ = test_support::TempPath("profile_folder");
  // Built from `folder_`, which must therefore stay declared before it.
  fs::path file_ = folder_ / PlayerProfile::kFileName;
  engine::Log log_;
  std::vector<std::string> problems_;
};

TEST_F(ProfileFileTest, ProgressIsKeptAcrossLaunches) {
  MakeFile();
  auto store = Open();
  EXPECT_EQ(store->GetInt(PlayerProfile::kContinueStageKey), 3);
  EXPECT_EQ(store->GetInt(PlayerProfile::kDragHintSeenKey), 1);
  store->SetInt(PlayerProfile::kContinueStageKey, 4);
  // The first store is released before the file is opened again, so the 4 has to come from the
  // disk and not from an object still alive.
  store.reset();
  EXPECT_EQ(Open()->GetInt(PlayerProfile::kContinueStageKey), 4);
  // gtest evaluates the streamed part only when the check fails, so `problems_[0]` is not touched
  // while the list is empty.
  EXPECT_TRUE(problems_.empty()) << problems_[0];
}

TEST_F(ProfileFileTest, ADamagedFileIsMovedAsideNeverOverwrittenAndTheGamePlaysFromTheStart) {
  MakeFile();
  // Opening with both in and out keeps the existing content, so 4096 bytes are overwritten in
  // place and any later pages survive. A plain output stream would cut the file to nothing first.
  std::ofstream(file_, std::ios::binary | std::ios::in | std::ios::out)
      << std::string(4096, '\x5a');  // the header and the first page
  const std::string damaged = ReadBytes(file_);

  auto store = Open();
  ASSERT_EQ(problems_.size(), 1u);
  EXPECT_THAT(problems_[0], StartsWith("profile: \"" + file_.string() + "\""));
  EXPECT_THAT(problems_[0], HasSubstr("damaged"));
  EXPECT_THAT(problems_[0], HasSubstr("from the first stage"));
  EXPECT_TRUE(IsFresh(*store));
  EXPECT_FALSE(fs::exists(file_));
  std::vector<fs::path> files = Files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_THAT(files[0].string(), StartsWith("profile.db.damaged-"));
  // The end of the new name is not fixed, so it is read from the folder and then looked for in the
  // warning: the player must be told where the file went.
  EXPECT_THAT(problems_[0], HasSubstr(files[0].string()));
  EXPECT_EQ(ReadBytes(folder_ / files[0]), damaged);

  // The run goes on in memory: nothing is written beside the moved file.
  store->SetInt(PlayerProfile::kContinueStageKey, 1);
  EXPECT_EQ(store->GetInt(PlayerProfile::kContinueStageKey), 1);
  // The store is released before the folder is listed, so that a file written on closing would
  // show up too.
  store.reset();
  EXPECT_EQ(Files(), files);
  EXPECT_EQ(problems_.size(), 1u);
}

// Damage that reading the rows does not meet -- a b-tree page whose keys are out of order, a
// file of no bytes -- still counts as damage: the file is moved aside with a warning that says
// what is wrong, and the game plays from memory instead of writing on it.
TEST_F(ProfileFileTest, APageThatFailsTheIntegrityCheckOrAnEmptyFileCountsAsDamaged) {
  const struct {
    const char* name;
    bool empty;
    const char* detail;
  } cases[] = {
      {"a b-tree page out of order", false, "its pages fail SQLite's integrity check: "},
      {"zero bytes", true, "it is empty, 0 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    problems_.clear();
    if (c.empty) {
      std::ofstream{file_};
    } else {
      {
        // Enough keys for the table to span several pages, then one key rewritten in place so
        // that its page is out of order.
        auto store = Open();
        store->SetInt(PlayerProfile::kContinueStageKey, 3);
        for (int i = 0; i < 400; ++i)
          store->SetInt("Played" + std::to_string(1000 + i), i);
      }
      std::string bytes = ReadBytes(file_);
      const std::size_t at = bytes.rfind("Played1300");
      ASSERT_NE(at, std::string::npos);
      bytes.replace(at, 10, "Played1007");
      std::ofstream(file_, std::ios::binary | std::ios::trunc) << bytes;
      // Reading the rows alone takes it for a sound profile.
      engine::Log quiet;
      quiet.SetConsole(false);
      engine::SqliteSettingsOptions read_only;
      read_only.read_only = true;
      ASSERT_TRUE(engine::SqliteSettings::Open(file_, quiet, read_only).store);
    }
    const std::string damaged = ReadBytes(file_);
    auto store = Open();
    ASSERT_EQ(problems_.size(), 1u);
    EXPECT_THAT(problems_[0], StartsWith("profile: \"" + file_.string() + "\" is damaged"));
    EXPECT_THAT(problems_[0], HasSubstr(c.detail));
    EXPECT_THAT(problems_[0], HasSubstr("from the first stage"));
    EXPECT_TRUE(IsFresh(*store));
    store->SetInt(PlayerProfile::kContinueStageKey, 1);
    store.reset();
    const std::vector<fs::path> files = Files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_THAT(files[0].string(), StartsWith("profile.db.damaged-"));
    EXPECT_EQ(ReadBytes(folder_ / files[0]), damaged);
  }
}

TEST_F(ProfileFileTest, AFileThatCannotBeUsedIsLeftAsItIsAndTheProfileStartsFresh) {
  struct Case {
    const char* what;
    std::function<void()> make;
    engine::SqliteSettingsOptions options;
    const char* said;
  };
  engine::SqliteSettingsOptions read_only;
  read_only.read_only = true;  // how a write-protected file opens (file modes do not stop root)
  // `make` prepares the place and Open is what must refuse it. The -4 is stored without complaint
  // through an ordinary store; the check comes when the file is next opened.
  const Case cases[] = {
      {"unwritable", [this] { MakeFile(); }, read_only, "cannot be written"},
      {"a stage below the first",
       [this] { Open()->SetInt(PlayerProfile::kContinueStageKey, -4); },
       {},
       "-4, which is no stage"},
      {"a folder in its place", [this] { fs::create_directories(file_ / "inside"); }, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    c.make();
    // Taken after `make` and before the open under test. A folder has no bytes to compare, so it
    // leaves `before` empty and the comparison below is skipped for it.
    const std::string before = fs::is_regular_file(file_) ? ReadBytes(file_) : "";
    // `make` may have opened a store itself; from here on the list holds what the tested open
    // says.
    problems_.clear();

    auto store = Open(c.options);
    ASSERT_EQ(problems_.size(), 1u);
    EXPECT_THAT(problems_[0], StartsWith("profile: \"" + file_.string() + "\""));
    EXPECT_THAT(problems_[0], HasSubstr(c.said));
    EXPECT_THAT(problems_[0], HasSubstr("in memory only for this run, from the first stage"));
    EXPECT_TRUE(IsFresh(*store));
    // The fresh store must take writes without a second warning, and the file must not change,
    // even after the store is released.
    store->SetInt(PlayerProfile::kContinueStageKey, 2);
    store.reset();
    EXPECT_EQ(problems_.size(), 1u) << problems_.back();
    if (!before.empty()) {
      EXPECT_EQ(ReadBytes(file_), before);
    }
    for (const fs::path& f : Files())
      EXPECT_THAT(f.string(), ::testing::Not(HasSubstr("damaged"))) << "only a damaged file moves";
  }
}

// A coin count past the ints the store keeps, as another program may write it: the nearest
// sound count, with the progress kept and the file in its place. Past the most, the most, with
// one warning; past the least, no coins (the count below zero is warned of as well).
TEST_F(ProfileFileTest, ACoinCountPastTheIntsKeptIsReadAsTheNearestSoundCount) {
  const struct {
    const char* stored;
    int coins;
    std::size_t warnings;
  } cases[] = {
      {"5000000000", PlayerProfile::kMaxCoins, 1},
      {"-5000000000", 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    problems_.clear();
    MakeFile();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    const std::string sql = std::string("INSERT INTO settings (key, kind, value) VALUES ('") +
                            PlayerProfile::kCoinsKey + "', 'int', " + c.stored + ")";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    auto store = Open();
    EXPECT_EQ(store->GetInt(PlayerProfile::kCoinsKey), c.coins);
    EXPECT_EQ(store->GetInt(PlayerProfile::kContinueStageKey), 3) << "the progress is kept";
    ASSERT_EQ(problems_.size(), c.warnings);
    EXPECT_THAT(problems_[0], HasSubstr(std::string("Coins ") + c.stored + " as "));
    EXPECT_TRUE(fs::exists(file_));
    for (const fs::path& f : Files())
      EXPECT_THAT(f.string(), ::testing::Not(HasSubstr("damaged"))) << "nothing moved aside";
    store.reset();
    EXPECT_GE(Open()->GetInt(PlayerProfile::kCoinsKey), 0);
  }
}

TEST(ProfileFileRun, TheGameGivenADamagedProfileWarnsOnceAndPlaysTheFirstStage) {
  auto file = test_support::TempPath("damaged_profile.db");
  // The whole file is filler here, so the executable gets something that was never a database.
  std::ofstream(file, std::ios::binary) << std::string(8192, '\x33');
  auto trace = test_support::TempPath("damaged_profile.trace.jsonl");
  auto r = test_support::RunGame(IRONSINK_BINARY, "--headless --seconds 3 --profile " +
                                                      file.string() + " --trace " + trace.string());
  EXPECT_EQ(r.code, 0) << r.output;
  std::size_t lines = 0;
  // Counts occurrences of the prefix rather than output lines. Each search restarts one character
  // after the last hit, so the loop advances and ends at npos.
  for (std::size_t at = r.output.find("profile: "); at != std::string::npos;
       at = r.output.find("profile: ", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << r.output;
  EXPECT_FALSE(fs::exists(file));
  bool first_stage = false;
  // A later start replaces the verdict of an earlier one, and a run that starts no stage leaves it
  // false.
  for (const engine::Json& e : test_support::ReadTrace(trace))
    if (e["ev"] == "sdk" && e["call"] == "level_started") first_stage = e["level"] == 0;
  EXPECT_TRUE(first_stage);
}

}  // namespace
