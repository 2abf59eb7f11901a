// Runs the real `ironsink` executable.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "flow/release_version.h"
#include "tests/support/game_process.h"

namespace {

using test_support::ReadFile;
using test_support::TempPath;

// Runs the binary with one argument string that is split as a shell would, so a test can pass a
// quoted empty argument. Tests that need a prefix such as env before the command call RunGame
// themselves.
test_support::GameResult RunExecutable(const std::string& args) {
  return test_support::RunGame(IRONSINK_BINARY, args);
}

TEST(Executable, PrintsItsVersionAndHelp) {
  auto v = RunExecutable("--version");
  EXPECT_EQ(v.code, 0);
  // Equality, not a search: one extra line of output beside the version fails the test.
  EXPECT_EQ(v.output, std::string(ReleaseVersion::VERSION) + "\n");
  auto h = RunExecutable("--help");
  EXPECT_EQ(h.code, 0);
  EXPECT_NE(h.output.find("--headless"), std::string::npos);
  auto bad = RunExecutable("--frobnicate");
  // A command line that is refused ends with code 2; the tests below rely on the same code for bad
  // paths and clashing outputs.
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.output.find("unknown option \"--frobnicate\""), std::string::npos);
}

TEST(Executable, HeadlessRunsGiveTheSameTraceForTheSameSeedAndInput) {
  auto input = TempPath("input.jsonl");
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the executable opens it.
  std::ofstream(input)
      << "{\"t\":0.5,\"pointer\":\"down\",\"x\":10,\"y\":10}\n{\"t\":1,\"pointer\":\"up\"}\n"
      << "{\"t\":1.5,\"click\":\"ButtonTimer\"}\n";
  auto a = TempPath("a.jsonl"), b = TempPath("b.jsonl");
  std::string common = "--headless --seconds 3.5 --seed 7 --input " + input.string() + " --trace ";
  ASSERT_EQ(RunExecutable(common + a.string()).code, 0);
  ASSERT_EQ(RunExecutable(common + b.string()).code, 0);
  std::string ta = ReadFile(a);
  // Two empty traces would compare equal, so the first must hold something before the comparison
  // means anything.
  EXPECT_FALSE(ta.empty());
  EXPECT_EQ(ta, ReadFile(b));
  // These two events show that the run did more than idle, so the equality above covers delayed
  // work and a settings change as well.
  EXPECT_NE(ta.find("\"ev\":\"delayed\""), std::string::npos);
  EXPECT_NE(ta.find("\"ev\":\"settings\",\"op\":\"set\""), std::string::npos);
  // Every line carries t, frame and ev first.
  std::istringstream lines(ta);
  std::string line;
  // rfind with position 0 can only match at the very start, so a result of 0 means "begins with";
  // the same idiom is used throughout these tests.
  while (std::getline(lines, line))
    EXPECT_EQ(line.rfind("{\"t\":", 0), 0u) << line;
}

TEST(Executable, AMalformedInputScriptStopsTheRunBeforeItStarts) {
  auto input = TempPath("bad.jsonl");
  std::ofstream(input) << "{\"t\":0,\"pointer\":\"up\"}\n{\"t\":1,\"pointer\":\n";
  auto trace = TempPath("never.jsonl");
  // A trace left by an earlier test run would make the check for its absence fail.
  std::filesystem::remove(trace);
  auto r = RunExecutable("--headless --frames 5 --input " + input.string() + " --trace " +
                         trace.string());
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.output.find("input script line 2"), std::string::npos) << r.output;
  // No trace file at all means the script is parsed in full before the outputs are created.
  EXPECT_FALSE(std::filesystem::exists(trace));
}

TEST(Executable, StoredSettingsPersistInAGivenFile) {
  auto db = TempPath("settings.db");
  // The file must start out missing: a level stored by an earlier test run would add to the one
  // upgrade bought here, and the text looked for is exactly level 2.
  std::filesystem::remove(db);
  auto input = TempPath("upgrade.jsonl");
  std::ofstream(input) << "{\"t\":1.5,\"click\":\"ButtonWeight\"}\n";
  // The click at 1.5 s falls inside the 2 s run. Only the settings file carries its effect on to
  // the second run.
  ASSERT_EQ(RunExecutable("--headless --seconds 2 --settings " + db.string() + " --input " +
                          input.string())
                .code,
            0);
  // A developer start keeps the stored settings, so the level taken in the first run shows.
  std::ofstream(input) << "{\"t\":0.5,\"click\":\"GameStartButton_Debug\"}\n";
  auto trace = TempPath("second.jsonl");
  // The input script was rewritten under the same path, so this run makes no upgrade click of its
  // own; a level 2 on show can only have come from the settings file.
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
    // Two levels are missing, "no_such_folder" and "deeper". The message must name the direct
    // parent of the file, not the first missing level.
    auto file = base / "deeper" / "file.db";
    auto r = RunExecutable(std::string("--headless --frames 1 ") + flag + " " + file.string());
    EXPECT_EQ(r.code, 2) << flag;
    EXPECT_NE(r.output.find(std::string(flag) + ": the folder " + file.parent_path().string() +
                            " of " + file.string() + " does not exist"),
              std::string::npos)
        << r.output;
    // Checking the top folder catches a run that creates even part of the path before it gives up.
    EXPECT_FALSE(std::filesystem::exists(base)) << flag << " made the folder";
  }
}

TEST(Executable, PreferencesGoBesideTheSettingsOnlyWhenAsked) {
  auto dir = TempPath("preferences_place");
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The M key mutes the sound, a preference (game_run_sound_test keeps one in --preferences).
  auto input = dir / "mute.jsonl";
  // The key goes down at 13 s and up at 13.1 s, both inside the 14 s run.
  std::ofstream(input) << "{\"t\":13,\"key\":\"M\",\"down\":true}\n"
                       << "{\"t\":13.1,\"key\":\"M\",\"down\":false}\n";
  auto trace = dir / "trace.jsonl";
  ASSERT_EQ(RunExecutable("--headless --seconds 14 --settings " + (dir / "settings.db").string() +
                          " --input " + input.string() + " --trace " + trace.string())
                .code,
            0);
  // Without proof that the preference really changed, the missing preferences.db below would show
  // nothing.
  EXPECT_NE(ReadFile(trace).find("\"ev\":\"mute\",\"muted\":true"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir / "settings.db"));
  EXPECT_FALSE(std::filesystem::exists(dir / "preferences.db"));
  std::filesystem::remove_all(dir);
}

TEST(Executable, ADisplayThatCannotBeOpenedFallsBackToHeadlessWithOneLine) {
  auto trace = TempPath("stale_display.jsonl");
  // The trace is read at the end as proof that the game played, so one left from an earlier run
  // must not stand in for it.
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
  // Each comparison adds 0 or 1, so this counts the lines that begin with "ironsink:" or "[" and
  // passes over the rest.
  int game_lines = 0;
  for (std::string line; std::getline(lines, line);)
    game_lines += line.rfind("ironsink:", 0) == 0 || line.rfind("[", 0) == 0;
  EXPECT_EQ(game_lines, 1) << r.output;
  // The run must have gone on to play after the warning, not just ended with code 0.
  EXPECT_NE(ReadFile(trace).find("\"ev\":\"bgm\""), std::string::npos);
}

TEST(Executable, AnInputOrSettingsPathThatCannotBeUsedStopsTheRunWithOneMessage) {
  const auto folder = TempPath("a_folder");
  std::filesystem::create_directories(folder);
  const auto plain = TempPath("plain.txt");
  std::ofstream(plain) << "not a folder";
  // The expected code depends on the option: an input script that cannot be read gives 3, a
  // settings path that cannot be used gives 2.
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
    std::filesystem::remove(trace);
    auto r = RunExecutable("--headless --frames 5 " + c.args + " --trace " + trace.string());
    EXPECT_EQ(r.code, c.code) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    // Counting line ends holds the whole output to one line, so a second message from a later
    // stage fails the case.
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  }
  // Neither wrong path may be changed by the attempts: the plain file keeps its text and no
  // settings file appears in the folder.
  EXPECT_EQ(ReadFile(plain), "not a folder");
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(Executable, AnEmptyPathIsRefusedNotIgnored) {
  for (const char* option : {"--settings", "--preferences", "--profile", "--input", "--trace",
                             "--record", "--replay", "--screenshot", "--assets", "--scene"}) {
    SCOPED_TRACE(option);
    // The two quotes reach the program as an empty argument. Without them the option would have no
    // value at all, which is a different error.
    auto r = RunExecutable(std::string("--headless --frames 1 ") + option + " ''");
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_EQ(r.output.find("ironsink: " + std::string(option) + " \"\" names no "), 0u)
        << r.output;
  }
}

// Outputs that cannot be written, or that would take the place of another output or of an
// input, stop the run before it starts, with one line, and leave every file as it was.
TEST(Executable, OutputsAreCheckedBeforeTheRunAndNothingIsTouched) {
  namespace fs = std::filesystem;
  const fs::path dir = TempPath("outputs");
  // Clearing the folder first matters for more than old outputs: mkfifo, create_hard_link and
  // create_symlink all fail when the name is already taken.
  fs::remove_all(dir);
  fs::create_directories(dir / "folder");
  const fs::path fifo = dir / "pipe", kept = dir / "kept.jsonl", hard = dir / "hard.jsonl";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A device of the test's own (the null device's numbers), so that a run that wrongly renames
  // over it harms nothing outside; where nodes cannot be made, the folder and FIFO cases stand.
  const fs::path device = dir / "device";
  // Making a device node usually needs privileges, so failure is remembered rather than asserted,
  // and the device case is skipped below.
  const bool have_device = mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
  std::ofstream(kept) << "kept\n";
  // Both names lead to one file though the paths differ, so only a comparison of the files
  // themselves, not of their spelling, can find the clash.
  fs::create_hard_link(kept, hard);
  // A relative link target is resolved from the folder that holds the link, so "folder" here means
  // dir / "folder".
  fs::create_symlink("folder", dir / "link_to_folder");
  const std::string d = dir.string() + "/";
  // The clashing outputs do not exist yet, so "./k.jsonl" and "folder/../a.png" must be recognised
  // by resolving the paths. A recording also claims its own name with ".partial" added, which is
  // why a trace of that name is refused.
  const struct {
    const char* name;
    std::string args;
    std::string message;
  } cases[] = {
      {"a device", "--record " + d + "device", "--record: \"" + d + "device\" is a device"},
      {"a folder", "--record " + d + "folder", "\"" + d + "folder\" is a folder"},
      {"a link to a folder", "--trace " + d + "link_to_folder",
       "(a link to \"" + d + "folder\") is a folder"},
      {"a FIFO", "--trace " + d + "pipe", "is a FIFO"},
      {"a store in a FIFO", "--profile " + d + "pipe", "--profile: \"" + d + "pipe\" is a FIFO"},
      {"a picture in a missing folder", "--screenshot " + d + "none/a.png --at 1",
       "--screenshot: the folder " + d + "none of " + d + "none/a.png does not exist"},
      {"two outputs, one file", "--record " + d + "k.jsonl --trace " + d + "./k.jsonl",
       "--trace " + d + "./k.jsonl and --record " + d + "k.jsonl are the same file"},
      {"the recording's partial file", "--record " + d + "k.jsonl --trace " + d + "k.jsonl.partial",
       "are the same file"},
      {"an output over an input by another name",
       "--input " + d + "kept.jsonl --trace " + d + "hard.jsonl",
       "--trace " + d + "hard.jsonl is the file that --input reads"},
      {"two pictures, one file",
       "--screenshot " + d + "a.png --at 1 --screenshot " + d + "folder/../a.png --at 2",
       "are the same file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!have_device && c.args.find("device") != std::string::npos) continue;
    auto r = RunExecutable("--headless --frames 5 " + c.args);
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  if (have_device) {
    EXPECT_TRUE(fs::is_character_file(device));
  }
  // kept.jsonl and hard.jsonl share their content, so this one read shows that writing through
  // either name did not happen.
  EXPECT_EQ(ReadFile(kept), "kept\n");
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
  // These are the names the refused runs would have created, including the recording's partial
  // file and the missing folder.
  for (const char* never : {"k.jsonl", "k.jsonl.partial", "a.png", "none"})
    EXPECT_FALSE(fs::exists(dir / never)) << never;
}

TEST(Executable, AnOutputThatIsALinkIsWrittenThroughToItsTarget) {
  namespace fs = std::filesystem;
  const fs::path dir = TempPath("links");
  fs::remove_all(dir);
  fs::create_directories(dir / "real");
  for (const char* name : {"run.jsonl", "trace.jsonl"}) {
    std::ofstream(dir / "real" / name) << "old\n";
    // The target is relative to the link's own folder, so dir / "run.jsonl" leads to dir / "real"
    // / "run.jsonl".
    fs::create_symlink(fs::path("real") / name, dir / name);
  }
  auto r = RunExecutable("--headless --frames 5 --record " + (dir / "run.jsonl").string() +
                         " --trace " + (dir / "trace.jsonl").string());
  ASSERT_EQ(r.code, 0) << r.output;
  for (const char* name : {"run.jsonl", "trace.jsonl"}) {
    SCOPED_TRACE(name);
    // A run that renamed a finished file over the given path would replace the link with a plain
    // file and leave the target old; this check and the next rule out both.
    EXPECT_TRUE(fs::is_symlink(dir / name));
    EXPECT_NE(ReadFile(dir / "real" / name), "old\n");
  }
  EXPECT_EQ(ReadFile(dir / "real" / "run.jsonl").rfind("{\"ironsink_replay\"", 0), 0u);
  // The partial file must be gone from beside the target once the recording is complete.
  EXPECT_FALSE(fs::exists(dir / "real" / "run.jsonl.partial"));
  // The recording is read back through the link too, which also shows that it is complete enough
  // to play.
  auto again = RunExecutable("--replay " + (dir / "run.jsonl").string() + " --frames 5");
  EXPECT_EQ(again.code, 0) << again.output;
}

// A store in the data folder that is no regular file (here a FIFO, on which the store would
// wait for ever) is left alone: the windowed run plays with that store in memory after one
// warning, and ends.
TEST(Executable, ADataFolderStoreThatIsNoFileIsLeftAloneAndTheRunPlays) {
  if (std::system("command -v Xvfb >/dev/null") != 0)
    GTEST_SKIP() << "needs Xvfb (scripts/deps.sh installs it)";
  const std::filesystem::path data = test_support::TempPath("data-with-a-fifo");
  std::filesystem::remove_all(data);
  // XDG_DATA_HOME is set to the outer folder in the script, and the game keeps its stores in
  // "ironsink" beneath it.
  std::filesystem::create_directories(data / "ironsink");
  const std::filesystem::path fifo = data / "ironsink" / "profile.db";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // Xvfb picks a free display itself and writes its number through descriptor 3 into the file $d.
  // The loop waits for that number for up to 600 x 0.05 = 30 s, and the trap stops the server
  // however the script ends. Should the game block on the FIFO, timeout ends it after 60 s with a
  // code other than 0, so the test fails instead of hanging.
  const std::string script =
      "d=" + data.string() +
      "/display; "
      "Xvfb -displayfd 3 -screen 0 800x1100x24 -nolisten tcp 3>$d >/dev/null 2>&1 & x=$!; "
      "trap 'kill $x 2>/dev/null' EXIT; "
      "for i in $(seq 600); do [ -s $d ] && break; sleep 0.05; done; n=$(head -n 1 $d); "
      "DISPLAY=:$n XDG_DATA_HOME=" +
      data.string() + " timeout 60 " + IRONSINK_BINARY + " --seconds 2";
  // Run from a file, the script keeps its quotes and dollar signs for bash and needs no further
  // quoting on a command line.
  const std::filesystem::path script_file = test_support::TempPath("data-with-a-fifo.sh");
  std::ofstream(script_file) << script << "\n";
  auto r = test_support::RunGame("bash", script_file.string());
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("profile: " + fifo.string() + " is not a regular file"),
            std::string::npos)
      << r.output;
  struct stat st {};
  // stat looks at the node without opening it; opening a FIFO to read would wait for a writer.
  ASSERT_EQ(stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left as it was";
}

// A folder whose files carry the names of system libraries but are none: put first in
// LD_LIBRARY_PATH, it makes the loading of those libraries fail.
std::filesystem::path BrokenLibraries(const std::string& name,
                                      std::initializer_list<const char*> files) {
  const std::filesystem::path dir = TempPath(name);
  std::filesystem::create_directories(dir);
  for (const char* file : files)
    std::ofstream(dir / file) << "not a library\n";
  return dir;
}

// Counts only lines that begin with "ironsink:" or "[", so reports from the loader or a sanitizer
// do not count as the game's own.
int GameLines(const std::string& output) {
  std::istringstream lines(output);
  int n = 0;
  for (std::string line; std::getline(lines, line);)
    n += line.rfind("ironsink:", 0) == 0 || line.rfind("[", 0) == 0;
  return n;
}

TEST(Executable, AHeadlessRunWithoutPicturesLoadsNoWindowFontGlOrDownloadLibrary) {
  // The dynamic loader names every object it maps; none of these may be among them.
  auto r = test_support::RunGame(std::string("env LD_DEBUG=files ") + IRONSINK_BINARY,
                                 "--headless --autoplay --seconds 5");
  EXPECT_EQ(r.code, 0) << r.output;
  // The names stop before the version number, so "file=libcurl.so" also matches
  // "file=libcurl.so.4".
  for (const char* library : {"libSDL2-2.0.so", "libSDL2_ttf-2.0.so", "libfreetype.so", "libGL.so",
                              "libEGL.so", "libcurl.so", "libasound.so", "libX11.so"})
    EXPECT_EQ(r.output.find(std::string("file=") + library), std::string::npos) << library;
  // The check itself sees what is loaded.
  EXPECT_NE(r.output.find("file=libBulletDynamics"), std::string::npos);
}

TEST(Executable, ALibraryThatCannotBeLoadedIsNamedWithWhatNeededIt) {
  // Each folder breaks a different set of libraries, so a case can tell which one the message
  // blames. The one that breaks all four serves the run that should need none of them.
  const auto all = BrokenLibraries(
      "broken_all", {"libSDL2-2.0.so.0", "libSDL2_ttf-2.0.so.0", "libEGL.so.1", "libcurl.so.4"});
  const auto sdl = BrokenLibraries("broken_sdl", {"libSDL2-2.0.so.0"});
  const auto egl = BrokenLibraries("broken_egl", {"libEGL.so.1"});
  const auto ttf = BrokenLibraries("broken_ttf", {"libSDL2_ttf-2.0.so.0"});
  const auto picture = TempPath("broken_library.png");
  const std::string shot = "--headless --screenshot " + picture.string() + " --at 0.5";
  // A missing library is fatal (code 2) only when a picture was asked for. A run that merely
  // wanted a window writes its one line and still ends with 0.
  const struct {
    const char* name;
    std::filesystem::path libraries;
    std::string env;  // more of the environment
    std::string args;
    int code;
    std::string line;  // the one line the game writes ("": none)
  } cases[] = {
      {"HeadlessWithoutPictures", all, "", "--headless --seconds 2", 0, ""},
      {"PictureWithoutSdl", sdl, "", shot, 2,
       "ironsink: cannot take screenshots: libSDL2-2.0.so.0 (needed for the window, pictures and "
       "sound) cannot be loaded: "},
      {"PictureWithoutEgl", egl, "", shot, 2,
       "ironsink: cannot take screenshots: cannot open a window: libEGL.so.1 (needed for an "
       "OpenGL context) cannot be loaded: "},
      {"PictureWithoutTheFontLibrary", ttf, "", shot, 2,
       "ironsink: cannot take screenshots: libSDL2_ttf-2.0.so.0 (needed for the text in pictures) "
       "cannot be loaded: "},
      {"WindowWithoutSdl", sdl, "-u WAYLAND_DISPLAY DISPLAY=:59999", "--seconds 1", 0,
       "ironsink: libSDL2-2.0.so.0 (needed for the window, pictures and sound) cannot be loaded: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A picture left by an earlier case or test run would break the check that a failed run writes
    // none.
    std::filesystem::remove(picture);
    // LD_LIBRARY_PATH is searched before the system's default folders, so the loader meets the
    // false library first. The setting goes through env and holds for this one process, not for
    // the test itself.
    auto r = test_support::RunGame(
        "env " + c.env + " LD_LIBRARY_PATH=" + c.libraries.string() + " " + IRONSINK_BINARY,
        c.args);
    EXPECT_EQ(r.code, c.code) << r.output;
    // An empty expected line means the game must say nothing; otherwise it must say exactly one
    // thing, which the checks below read from the start of the output.
    EXPECT_EQ(GameLines(r.output), c.line.empty() ? 0 : 1) << r.output;
    if (!c.line.empty()) {
      EXPECT_EQ(r.output.rfind(c.line, 0), 0u) << r.output;
      // The loader's reason, and what to install.
      EXPECT_NE(r.output.find("; install the package "), std::string::npos) << r.output;
    }
    if (c.code != 0) {
      EXPECT_FALSE(std::filesystem::exists(picture));
    }
  }
}

TEST(Executable, MissingAssetsAreReported) {
  auto r = RunExecutable("--headless --frames 1 --assets /nonexistent-ironsink");
  // A missing assets folder is refused like a bad option, with code 2, even when the run is
  // headless and one frame long.
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.output.find("no assets folder"), std::string::npos);
}

}  // namespace
