// A recording as the recorder writes it and the reader reads it back, and the recordings that
// are refused, each with the line and the reason.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/replay.h"
#include "engine/core/project_settings.h"
#include "engine/input/input.h"
#include "engine/loop/runtime.h"
#include "engine/view/screen.h"
#include "tests/support/game_process.h"

namespace {

using test_support::ReadFile;
using test_support::TempPath;

// The version and content digest the reader is told are its own. kHead carries the same two
// values, so a case is refused over them only where With has altered one.
constexpr const char* kVersion = "1.0.0";
constexpr const char* kContent = "00112233aabbccdd";

// Builds an equal value on each call, so one can go to the recorder and another serve as the
// expected result. The settings hold an int and a float because the file has to keep the type as
// well as the number, and 0.1f has no exact binary form, so lost digits would show.
app::ReplayStart Start() {
  app::ReplayStart s;
  s.version = kVersion;
  s.content = kContent;
  s.seed = 7;
  s.screen_width = 1080;
  s.screen_height = 1920;
  s.safe_area = {0, 0, 1080, 1920};
  s.scene = "scenes/main";
  s.settings = {{"level", 3}, {"volume", 0.1f}};
  s.preferences = {{"mute", 1}};
  s.profile = {{"ContinueStage", 2}, {"DragHintSeen", 1}};
  s.command_line = {"--autoplay", "--record", "x.jsonl"};
  return s;
}

TEST(ReplayFile, WhatTheRecorderWritesReadsBackFrameForFrame) {
  engine::Runtime runtime(engine::ProjectSettings(), IRONSINK_TEST_DATA, nullptr);
  auto& screen = runtime.Service<engine::Screen>();
  screen.SetSize(1080, 1920);
  engine::Input& input = runtime.input();
  auto file = TempPath("round_trip.jsonl");
  std::filesystem::remove(file);
  // Gives the recorder something to replace; its text must stay readable under this name until
  // Finish.
  std::ofstream(file) << "an earlier recording\n";
  // A float can need nine significant digits to survive a trip through text. Six, the default of a
  // C++ stream, would give 0.0123457 and fail the exact comparison below.
  const float clock_frame = 0.0123456789f;  // a frame length from a real clock
  {
    // The block bounds the recorder's life, so that the checks after it see the state its
    // destruction leaves.
    app::ReplayRecorder recorder(file, Start(), input);
    // The window opens at its own size and the pointer goes down, all before the first frame.
    screen.SetSize(540, 960);
    // An event belongs to the frame whose BeforeFrame call comes next: this press and the key
    // return in frames[0], and the three events fed after that call return in frames[1].
    input.FeedPointerDown({270.125f, 480.3f});
    input.FeedKey("Escape", true);
    // The first argument comes back as the frame's dt. The second is the running time with this
    // frame included: clock_frame here, clock_frame + 1/60 at the next call, and the same total
    // again in Finish.
    recorder.BeforeFrame(clock_frame, clock_frame, screen);
    input.FeedPointerMove({1.0f / 3, 2.0f / 3});
    input.FeedPointerUp();
    input.FeedFocus(false);
    recorder.BeforeFrame(1.0f / 60, clock_frame + 1.0f / 60, screen);
    // Still the earlier file: a recording replaces it only once it is whole.
    EXPECT_EQ(ReadFile(file), "an earlier recording\n");
    recorder.Finish(clock_frame + 1.0f / 60);
  }
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".partial"));
  input.FeedPointerDown({5, 5});  // heard by no one once the recorder is gone

  app::Replay replay = app::LoadReplay(file, kVersion, kContent);
  EXPECT_EQ(replay.start.seed, 7u);
  EXPECT_EQ(replay.start.scene, "scenes/main");
  EXPECT_EQ(replay.start.screen_width, 1080);
  EXPECT_EQ(replay.start.settings, Start().settings);
  EXPECT_EQ(replay.start.preferences, Start().preferences);
  EXPECT_EQ(replay.start.profile, Start().profile);
  EXPECT_EQ(replay.start.command_line, Start().command_line);
  ASSERT_EQ(replay.frames.size(), 2u);
  EXPECT_EQ(replay.frames[0].dt, clock_frame);  // exactly, not nearly
  EXPECT_EQ(replay.frames[0].screen, std::make_pair(540, 960));
  // The test sets no safe area after the resize, yet the full 1080x1920 one from Start is not
  // kept: the frame carries the whole of the new 540x960 screen.
  EXPECT_EQ(replay.frames[0].safe_area, engine::Rect(0, 0, 540, 960));
  // A frame holds a screen only when it changed. Nothing resized the window between the two calls,
  // so this one is empty.
  EXPECT_FALSE(replay.frames[1].screen);
  using Kind = engine::InputEvent::Kind;
  const auto& first = replay.frames[0].events;
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].kind, Kind::kPointerDown);
  EXPECT_EQ(first[0].position.x, 270.125f);
  EXPECT_EQ(first[0].position.y, 480.3f);
  EXPECT_EQ(first[1].kind, Kind::kKey);
  EXPECT_EQ(first[1].key, "Escape");
  EXPECT_TRUE(first[1].down);
  const auto& second = replay.frames[1].events;
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(second[0].kind, Kind::kPointerMove);
  // One third has no finite binary or decimal form, so equality holds only if enough digits were
  // written.
  EXPECT_EQ(second[0].position.x, 1.0f / 3);
  EXPECT_EQ(second[1].kind, Kind::kPointerUp);
  EXPECT_EQ(second[2].kind, Kind::kFocus);
  EXPECT_FALSE(second[2].down);
}

TEST(ReplayFile, AnUnfinishedRecordingLeavesOnlyItsPartialFile) {
  engine::Runtime runtime(engine::ProjectSettings(), IRONSINK_TEST_DATA, nullptr);
  auto file = TempPath("unfinished.jsonl");
  // A file left by an earlier run would make the check that none exists fail.
  std::filesystem::remove(file);
  {
    // The recorder leaves the block without a call to Finish, so the recording never takes its
    // final name.
    app::ReplayRecorder recorder(file, Start(), runtime.input());
    recorder.BeforeFrame(1.0f / 60, 1.0 / 60, runtime.Service<engine::Screen>());
  }
  EXPECT_FALSE(std::filesystem::exists(file));
  ASSERT_TRUE(std::filesystem::exists(file.string() + ".partial"));
  try {
    app::LoadReplay(file.string() + ".partial", kVersion, kContent);
    ADD_FAILURE() << "an unfinished recording was read";
  } catch (const app::ReplayError& e) {
    EXPECT_NE(std::string(e.what()).find("line 2: the recording stops without its closing line"),
              std::string::npos)
        << e.what();
  }
}

// With kFrame and kEnd this makes a whole recording of one frame. None of the three ends in a
// newline, so each case adds its own and thereby fixes the line numbers it expects. The scene,
// settings, preferences, profile and command line are left out, and the reader accepts that.
const std::string kHead = R"({"ironsink_replay":1,"version":"1.0.0","content":"00112233aabbccdd",)"
                          R"("seed":1,"screen":[1080,1920],"safe_area":[0,0,1080,1920]})";
const std::string kFrame = R"({"t":0.5,"frame":0,"dt":0.5})";
// Must agree with what precedes it: one frame, ending at 0.5 seconds.
const std::string kEnd = R"({"end":true,"frames":1,"t":0.5})";

struct BadReplay {
  const char* name;
  std::string text;
  const char* reason;  // the start of the message after "replay NAME "
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadReplay. Without it a failing case would be printed as raw bytes.
void PrintTo(const BadReplay& c, std::ostream* os) {
  *os << c.name;
}

class BadReplayTest : public ::testing::TestWithParam<BadReplay> {};

TEST_P(BadReplayTest, IsRefusedNamingTheLineAndTheReason) {
  try {
    app::ParseReplay(GetParam().text, "r.jsonl", kVersion, kContent);
    ADD_FAILURE() << "accepted";
  } catch (const app::ReplayError& e) {
    const std::string expected = std::string("replay r.jsonl ") + GetParam().reason;
    // Only as many characters as the case gives are compared, so a reason may stop early, as
    // OtherContent does after the digest. The whole message is printed on a mismatch.
    EXPECT_EQ(std::string(e.what()).substr(0, expected.size()), expected) << e.what();
  }
}

// Replaces the first occurrence only, in a copy, so the shared constants stay as they are. `from`
// must occur in the text: otherwise find gives npos and replace throws std::out_of_range.
std::string With(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadReplayTest,
    ::testing::Values(
        BadReplay{"Empty", "", "line 1: the file is empty"},
        BadReplay{"AnInputScript", "{\"t\":1,\"pointer\":\"up\"}\n",
                  "line 1: not a recording of a run"},
        BadReplay{"AnotherFormat", With(kHead, "\"ironsink_replay\":1", "\"ironsink_replay\":2"),
                  "line 1: a recording of format 2; this version reads format 1"},
        BadReplay{"AnotherVersion", With(kHead, "1.0.0", "0.9.0") + "\n" + kFrame + "\n" + kEnd,
                  "line 1: recorded by version 0.9.0; this is version 1.0.0"},
        BadReplay{"OtherContent",
                  With(kHead, "00112233aabbccdd", "ffffffffffffffff") + "\n" + kFrame + "\n" + kEnd,
                  "line 1: recorded with other content (digest ffffffffffffffff"},
        BadReplay{"CutInALine", kHead + "\n" + kFrame + "\n{\"end\":tr",
                  "line 3: not JSON: the line is cut short (the file is truncated)"},
        BadReplay{"CutAtALine", kHead + "\n" + kFrame + "\n",
                  "line 2: the recording stops without its closing line"},
        BadReplay{"FramesOutOfOrder", kHead + "\n" + With(kFrame, "\"frame\":0", "\"frame\":4"),
                  "line 2: frame 4 where frame 0 comes next"},
        BadReplay{"InputBeforeAnyFrame", kHead + "\n{\"t\":0,\"pointer\":\"up\"}",
                  "line 2: input or a screen change before the first frame line"},
        BadReplay{"AClick", kHead + "\n" + kFrame + "\n{\"t\":0.5,\"click\":\"Button\"}",
                  "line 3: a recording holds pointer, key and focus events, not clicks"},
        BadReplay{"APointerWithoutItsPlace",
                  kHead + "\n" + kFrame + "\n{\"t\":0.5,\"pointer\":\"down\",\"x\":3}",
                  "line 3: \"y\" must be a number"},
        BadReplay{"ANegativeFrame", kHead + "\n" + With(kFrame, "\"dt\":0.5", "\"dt\":-1"),
                  "line 2: \"dt\" must be from 0 to 1 second"},
        BadReplay{"TheClosingLineMiscounts",
                  kHead + "\n" + kFrame + "\n" + With(kEnd, "\"frames\":1", "\"frames\":9"),
                  "line 3: the closing line counts 9 frames, but the recording holds 1"},
        BadReplay{"ALineAfterTheEnd", kHead + "\n" + kFrame + "\n" + kEnd + "\n" + kFrame,
                  "line 4: a line after the closing line"},
        BadReplay{"ADeeplyNestedFrame",
                  kHead + "\n{\"frame\":" + std::string(100000, '[') + "\n" + kEnd,
                  "line 2: not a line of a recording: its values nest deeper than 512 levels"},
        BadReplay{"ADeeplyNestedHead", "{\"ironsink_replay\":" + std::string(100000, '['),
                  "line 1: not a line of a recording: its values nest deeper than 512 levels"},
        BadReplay{"AScreenPastAnInt", With(kHead, "[1080,1920]", "[4294968376,1920]"),
                  "line 1: \"screen\" sides must be from 1 to 16384, not [4294968376,1920]"},
        BadReplay{"AScreenPastAWholeNumber",
                  With(kHead, "[1080,1920]", "[1080,99999999999999999999]"),
                  "line 1: \"screen\" must be [width, height] in whole pixels"},
        BadReplay{"ASafeAreaOutsideTheScreen", With(kHead, "[0,0,1080,1920]", "[0,0,1080,2000]"),
                  "line 1: \"safe_area\": the safe area 0,0,1080,2000 does not lie inside the "
                  "1080x1920 screen"},
        BadReplay{"AScreenChangeOutsideItsScreen",
                  kHead + "\n" + kFrame +
                      "\n{\"t\":0.5,\"screen\":[540,960],\"safe_area\":[0,0,1080,1920]}",
                  "line 3: \"safe_area\": the safe area 0,0,1080,1920 does not lie inside the "
                  "540x960 screen"},
        BadReplay{"APointerFarOff",
                  kHead + "\n" + kFrame + "\n{\"t\":0.5,\"pointer\":\"down\",\"x\":1e300,\"y\":3}",
                  "line 3: \"x\" must be a number from"},
        BadReplay{"AnIntSettingPastAnInt",
                  With(kHead, "\"seed\":1", "\"settings\":{\"a\":{\"int\":4294967296}},\"seed\":1"),
                  "line 1: \"settings\" value \"a\" is 4294967296, past what an int holds"},
        BadReplay{"AFloatSettingPastAFloat",
                  With(kHead, "\"seed\":1", "\"profile\":{\"a\":{\"float\":1e300}},\"seed\":1"),
                  "line 1: \"profile\" value \"a\" is 1e+300, past what a float holds"},
        BadReplay{"ALongFrameNumberShownInPart",
                  kHead + "\n{\"frame\":\"" + std::string(100000, 'x') + "\",\"dt\":0.5}",
                  "line 2: frame \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx... where frame 0 comes "
                  "next"},
        BadReplay{"ASettingOfNoType",
                  With(kHead, "\"seed\":1", "\"settings\":{\"a\":3},\"seed\":1"),
                  "line 1: \"settings\" value \"a\" must be {\"int\": N} or {\"float\": X}"}),
    [](const ::testing::TestParamInfo<BadReplay>& info) { return std::string(info.param.name); });

// Only a regular file of a recording's size is read: a folder, a FIFO (which would block) or a
// device (which would never end) is refused before a byte is read.
TEST(ReplayFile, WhatIsNotARegularFileOfARecordingsSizeIsRefused) {
  namespace fs = std::filesystem;
  const fs::path dir = TempPath("not_recordings");
  fs::remove_all(dir);
  fs::create_directories(dir / "folder");
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::ofstream(dir / "big.jsonl") << kHead << "\n" << kFrame << "\n" << kEnd << "\n";
  const struct {
    fs::path file;
    std::uintmax_t max_bytes;
    std::string reason;
  } cases[] = {
      {dir / "folder", app::kMaxReplayBytes, "it is not a regular file"},
      {dir / "pipe", app::kMaxReplayBytes, "it is not a regular file"},
      {"/dev/zero", app::kMaxReplayBytes, "it is not a regular file"},
      {dir / "none.jsonl", app::kMaxReplayBytes, "there is no such file"},
      {dir / "big.jsonl", 100, "bytes, more than a recording holds (at most 100)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    try {
      app::LoadReplay(c.file, kVersion, kContent, c.max_bytes);
      ADD_FAILURE() << "accepted";
    } catch (const app::ReplayError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("replay " + c.file.string() + ": ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(app::LoadReplay(dir / "big.jsonl", kVersion, kContent).frames.size(), 1u);
}

// A recording that reaches its bound is ended there, whole: the reader takes it under the same
// bound, with every frame written before it.
TEST(ReplayFile, ARecordingThatReachesItsBoundEndsWithinIt) {
  engine::Runtime runtime(engine::ProjectSettings(), IRONSINK_TEST_DATA, nullptr);
  auto& screen = runtime.Service<engine::Screen>();
  screen.SetSize(1080, 1920);
  auto file = TempPath("bounded.jsonl");
  std::filesystem::remove(file);
  constexpr std::uintmax_t kBound = 4000;
  app::ReplayRecorder recorder(file, Start(), runtime.input(), kBound);
  int written = 0;
  for (int frame = 0; frame < 1000; ++frame) {
    runtime.input().FeedPointerMove({frame * 1.5f, 100});
    if (!recorder.BeforeFrame(1.0f / 60, (frame + 1) / 60.0, screen)) break;
    ++written;
  }
  ASSERT_TRUE(recorder.full());
  ASSERT_GT(written, 10);
  ASSERT_LT(written, 1000);
  EXPECT_FALSE(recorder.BeforeFrame(1.0f / 60, 1, screen));
  recorder.Finish(written / 60.0);
  EXPECT_LE(std::filesystem::file_size(file), kBound);
  const app::Replay replay = app::LoadReplay(file, kVersion, kContent, kBound);
  ASSERT_EQ(replay.frames.size(), static_cast<std::size_t>(written));
  ASSERT_EQ(replay.frames.back().events.size(), 1u);
  EXPECT_EQ(replay.frames.back().events[0].position.x, (written - 1) * 1.5f);
}

// The counterpart of the refused cases: the same three pieces, unaltered, are accepted, so a
// refusal above comes from the alteration.
TEST(ReplayFile, TheSmallestWholeRecordingIsRead) {
  auto replay =
      app::ParseReplay(kHead + "\n" + kFrame + "\n" + kEnd + "\n", "r", kVersion, kContent);
  ASSERT_EQ(replay.frames.size(), 1u);
  EXPECT_EQ(replay.frames[0].dt, 0.5f);
}

}  // namespace
