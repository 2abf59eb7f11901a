// Runs the real `ironsink` executable.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "flow/release_version.h"
#include "tests/support/game_process.h"

namespace {

using test_support::ReadFile;
using test_support::TempPath;

// Starts the real program with different command lines and judges it from outside, by exit code,
// output and the files it leaves. Timed input scripts stand in for the player, and the trace shows
// what the game did with them. Where a test needs two runs, they are tied together by a file on
// disk: the same script for both, or a settings file the first run fills and the second reads.
// Files whose absence is checked are removed beforehand, since temporary paths can hold something
// from an earlier run.
test_support::GameResult RunExecutable(const std::string& args) {
  return test_support::RunGame(IRONSINK_BINARY, args);
}

TEST(Executable, PrintsItsVersionAndHelp) {
  auto v = RunExecutable("--version");
  EXPECT_EQ(v.code, 0);
  // The whole output is compared, so an extra line printed with the version would fail here.
  EXPECT_EQ(v.output, std::string(ReleaseVersion::VERSION) + "\n");
  auto h = RunExecutable("--help");
  EXPECT_EQ(h.code, 0);
  EXPECT_NE(h.output.find("--headless"), std::string::npos);
  auto bad = RunExecutable("--frobnicate");
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.output.find("unknown option \"--frobnicate\""), std::string::npos);
}

TEST(Executable, HeadlessRunsGiveTheSameTraceForTheSameSeedAndInput) {
  auto input = TempPath("input.jsonl");
  // The stream is a temporary, closed at the end of the statement, so the script is complete
  // before the game opens it.
  std::ofstream(input)
      << "{\"t\":0.5,\"pointer\":\"down\",\"x\":10,\"y\":10}\n{\"t\":1,\"pointer\":\"up\"}\n"
      << "{\"t\":1.5,\"click\":\"ButtonTimer\"}\n";
  auto a = TempPath("a.jsonl"), b = TempPath("b.jsonl");
  // The two runs differ only in the path of the trace, so any difference between the files comes
  // from the game itself.
  std::string common = "--headless --seconds 3.5 --seed 7 --input " + input.string() + " --trace ";
  ASSERT_EQ(RunExecutable(common + a.string()).code, 0);
  ASSERT_EQ(RunExecutable(common + b.string()).code, 0);
  std::string ta = ReadFile(a);
  // Two empty traces would also be equal.
  EXPECT_FALSE(ta.empty());
  EXPECT_EQ(ta, ReadFile(b));
  // These two kinds show that delayed calls and stored settings were part of what was compared.
  EXPECT_NE(ta.find("\"ev\":\"delayed\""), std::string::npos);
  EXPECT_NE(ta.find("\"ev\":\"settings\",\"op\":\"set\""), std::string::npos);
  // Every line carries t, frame and ev first.
  std::istringstream lines(ta);
  std::string line;
  while (std::getline(lines, line))
    EXPECT_EQ(line.rfind("{\"t\":", 0), 0u) << line;
}

TEST(Executable, AMalformedInputScriptStopsTheRunBeforeItStarts) {
  auto input = TempPath("bad.jsonl");
  std::ofstream(input) << "{\"t\":0,\"pointer\":\"up\"}\n{\"t\":1,\"pointer\":\n";
  auto trace = TempPath("never.jsonl");
  std::filesystem::remove(trace);
  auto r = RunExecutable("--headless --frames 5 --input " + input.string() + " --trace " +
                         trace.string());
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.output.find("input script line 2"), std::string::npos) << r.output;
  EXPECT_FALSE(std::filesystem::exists(trace));
}

TEST(Executable, StoredSettingsPersistInAGivenFile) {
  auto db = TempPath("settings.db");
  // A settings file from an earlier run would start the weight at a higher level and change the
  // text expected below.
  std::filesystem::remove(db);
  auto input = TempPath("upgrade.jsonl");
  // The click at 1.5 s falls inside the two seconds of the run and raises the weight from level 1
  // to 2.
  std::ofstream(input) << "{\"t\":1.5,\"click\":\"ButtonWeight\"}\n";
  ASSERT_EQ(RunExecutable("--headless --seconds 2 --settings " + db.string() + " --input " +
                          input.string())
                .code,
            0);
  // A developer start keeps the stored settings, so the level taken in the first run shows.
  std::ofstream(input) << "{\"t\":0.5,\"click\":\"GameStartButton_Debug\"}\n";
  auto trace = TempPath("second.jsonl");
  ASSERT_EQ(RunExecutable("--headless --dev-menu --seconds 1 --settings " + db.string() +
                          " --input " + input.string() + " --trace " + trace.string())
                .code,
            0);
  EXPECT_NE(ReadFile(trace).find("WEIGHT LVL.2"), std::string::npos);
}

TEST(Executable, AFileInAMissingFolderIsAnErrorNamingTheFolder) {
  auto base = TempPath("no_such_folder");
  std::filesystem::remove_all(base);
  for (const char* flag : {"--settings", "--preferences", "--profile", "--record"}) {
    // Two folders are missing here, not one. The message must name the inner one, and checking
    // `base` afterwards shows that neither was made.
    auto file = base / "deeper" / "file.db";
    auto r = RunExecutable(std::string("--headless --frames 1 ") + flag + " " + file.string());
    EXPECT_EQ(r.code, 2) << flag;
    EXPECT_NE(r.output.find(std::string(flag) + ": the folder " + file.parent_path().string() +
                            " of " + file.string() + " does not exist"),
              std::string::npos)
        << r.output;
    EXPECT_FALSE(std::filesystem::exists(base)) << flag << " made the folder";
  }
}

TEST(Executable, PreferencesGoBesideTheSettingsOnlyWhenAsked) {
  auto dir = TempPath("preferences_place");
  std::filesystem::remove_all(dir);
  // A folder of its own, so a preferences file found beside the settings could only come from this
  // run.
  std::filesystem::create_directories(dir);
  // The M key mutes the sound, a preference (game_run_sound_test keeps one in --preferences).
  auto input = dir / "mute.jsonl";
  // The key goes down at 13 s, inside the 14 seconds played.
  std::ofstream(input) << "{\"t\":13,\"key\":\"M\",\"down\":true}\n"
                       << "{\"t\":13.1,\"key\":\"M\",\"down\":false}\n";
  auto trace = dir / "trace.jsonl";
  ASSERT_EQ(RunExecutable("--headless --seconds 14 --settings " + (dir / "settings.db").string() +
                          " --input " + input.string() + " --trace " + trace.string())
                .code,
            0);
  // Checked first, because without a changed preference the missing file below would prove
  // nothing.
  EXPECT_NE(ReadFile(trace).find("\"ev\":\"mute\",\"muted\":true"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir / "settings.db"));
  EXPECT_FALSE(std::filesystem::exists(dir / "preferences.db"));
  std::filesystem::remove_all(dir);
}

TEST(Executable, ADisplayThatCannotBeOpenedFallsBackToHeadlessWithOneLine) {
  auto trace = TempPath("stale_display.jsonl");
  std::filesystem::remove(trace);
  // Display 59999 has no server; the run is headless: a second of game time, at once.
  auto r =
      test_support::RunGame(std::string("env -u WAYLAND_DISPLAY DISPLAY=:59999 ") + IRONSINK_BINARY,
                            "--seconds 1 --trace " + trace.string());
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(r.output.rfind("ironsink: the display DISPLAY=:59999 (", 0), 0u) << r.output;
  EXPECT_NE(r.output.find(") cannot be opened; playing headless\n"), std::string::npos) << r.output;
  // One line from the game (a sanitizer build may add its own report after it).
  std::istringstream lines(r.output);
  int game_lines = 0;
  // Counts lines that start with the game's name or with a bracket, as its log lines do; others
  // are passed over. Each comparison adds 0 or 1.
  for (std::string line; std::getline(lines, line);)
    game_lines += line.rfind("ironsink:", 0) == 0 || line.rfind("[", 0) == 0;
  EXPECT_EQ(game_lines, 1) << r.output;
  // The music event shows that the game went on to play after the fallback.
  EXPECT_NE(ReadFile(trace).find("\"ev\":\"bgm\""), std::string::npos);
}

TEST(Executable, AnInputOrSettingsPathThatCannotBeUsedStopsTheRunWithOneMessage) {
  const auto folder = TempPath("a_folder");
  std::filesystem::create_directories(folder);
  const auto plain = TempPath("plain.txt");
  std::ofstream(plain) << "not a folder";
  // An unusable input script ends with code 3 and an unusable settings path with code 2, so each
  // case carries its own code.
  const struct {
    const char* name;
    std::string args;
    int code;
    std::string message;
  } cases[] = {
      {"input is a folder", "--input " + folder.string(), 3,
       "\"" + folder.string() + "\": it is not a file (a folder or a device)"},
      {"input is missing", "--input " + (folder / "none.jsonl").string(), 3,
       "there is no such file"},
      {"settings is a folder", "--settings " + folder.string(), 2,
       "is a folder; give the path of a settings file"},
      {"settings under a file", "--settings " + (plain / "settings.db").string(), 2,
       plain.string() + " (in " + (plain / "settings.db").string() + ") is a file, not a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto trace = TempPath("never.jsonl");
    // The name is shared by the cases, so what one left behind must not reach the next.
    std::filesystem::remove(trace);
    auto r = RunExecutable("--headless --frames 5 " + c.args + " --trace " + trace.string());
    EXPECT_EQ(r.code, c.code) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  }
  // The paths given were only looked at: the file keeps its text and the folder is still empty.
  EXPECT_EQ(ReadFile(plain), "not a folder");
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(Executable, MissingAssetsAreReported) {
  auto r = RunExecutable("--headless --frames 1 --assets /nonexistent-ironsink");
  // A missing assets folder gives the same code as a bad option.
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.output.find("no assets folder"), std::string::npos);
}

}  // namespace
