// --record and --replay through the real executable: a replay's trace is the recorded run's,
// byte for byte, and a recording that cannot be played is refused before anything runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "flow/player_profile.h"
#include "tests/support/game_process.h"

namespace {

using test_support::ReadFile;
using test_support::TempPath;

test_support::GameResult RunWithReplay(const std::string& args) {
  return test_support::RunGame(IRONSINK_BINARY, args);
}

// Records a run, replays it and compares the traces. Returns the recorded trace.
std::string RecordAndReplay(const std::string& name, const std::string& args) {
  auto rec = TempPath(name + ".rec.jsonl"), a = TempPath(name + ".a.jsonl"),
       b = TempPath(name + ".b.jsonl");
  auto recorded = RunWithReplay(args + " --record " + rec.string() + " --trace " + a.string());
  EXPECT_EQ(recorded.code, 0) << recorded.output;
  EXPECT_NE(recorded.output.find("recording the run to " + rec.string()), std::string::npos)
      << recorded.output;
  auto replayed = RunWithReplay("--replay " + rec.string() + " --trace " + b.string());
  EXPECT_EQ(replayed.code, 0) << replayed.output;
  const std::string trace = ReadFile(a);
  EXPECT_FALSE(trace.empty());
  EXPECT_EQ(trace, ReadFile(b)) << "the replay of " << rec << " parted from the run";
  return trace;
}

TEST(ReplayRun, AHeadlessAutoplayRunIsPlayedAgainExactly) {
  const std::string trace = RecordAndReplay("autoplay", "--headless --autoplay --seconds 30");
  EXPECT_NE(trace.find("\"ev\":\"se\",\"name\":\"capture\""), std::string::npos);
}

TEST(ReplayRun, APauseByFocusAndByTheMenuIsPlayedAgainExactly) {
  auto input = TempPath("replay_pause.jsonl");
  std::ofstream(input) << "{\"t\":1,\"pointer\":\"down\",\"x\":540,\"y\":900}\n"
                          "{\"t\":1.2,\"pointer\":\"move\",\"x\":540,\"y\":940}\n"
                          "{\"t\":2,\"focus\":false}\n{\"t\":3,\"focus\":true}\n"
                          "{\"t\":3.5,\"pointer\":\"up\"}\n"
                          "{\"t\":4,\"key\":\"Escape\",\"down\":true}\n"
                          "{\"t\":4.1,\"click\":\"Panel/btnMute\"}\n"
                          "{\"t\":4.5,\"key\":\"Escape\",\"down\":false}\n"
                          "{\"t\":5,\"click\":\"Panel/btnQuit\"}\n";
  const std::string trace =
      RecordAndReplay("pause", "--headless --seconds 8 --input " + input.string());
  EXPECT_NE(trace.find("\"ev\":\"pause\",\"paused\":true"), std::string::npos);
  EXPECT_NE(trace.find("\"ev\":\"mute\",\"muted\":true"), std::string::npos);
  EXPECT_NE(trace.find("\"ev\":\"quit\""), std::string::npos);
  EXPECT_NE(ReadFile(TempPath("pause.rec.jsonl")).find("\"focus\":false"), std::string::npos);
}

TEST(ReplayRun, TheStoredSettingsTheRunStartedFromAreInTheRecording) {
  // A first run buys a weight upgrade; a developer start keeps it in the stored settings.
  auto db = TempPath("replay_settings.db");
  std::filesystem::remove(db);
  auto input = TempPath("replay_upgrade.jsonl");
  std::ofstream(input) << "{\"t\":1.5,\"click\":\"ButtonWeight\"}\n";
  ASSERT_EQ(RunWithReplay("--headless --seconds 2 --settings " + db.string() + " --input " +
                          input.string())
                .code,
            0);
  std::ofstream(input) << "{\"t\":0.5,\"click\":\"GameStartButton_Debug\"}\n";
  auto rec = TempPath("dev.rec.jsonl"), a = TempPath("dev.a.jsonl"), b = TempPath("dev.b.jsonl");
  ASSERT_EQ(
      RunWithReplay("--headless --dev-menu --seconds 1 --settings " + db.string() + " --input " +
                    input.string() + " --record " + rec.string() + " --trace " + a.string())
          .code,
      0);
  std::filesystem::remove(db);  // the replay needs no settings file
  auto replayed = RunWithReplay("--replay " + rec.string() + " --trace " + b.string());
  ASSERT_EQ(replayed.code, 0) << replayed.output;
  EXPECT_NE(ReadFile(a).find("WEIGHT LVL.2"), std::string::npos);
  EXPECT_EQ(ReadFile(a), ReadFile(b));
  EXPECT_FALSE(std::filesystem::exists(db));
}

TEST(ReplayRun, TheProfileTheRunStartedFromIsInTheRecording) {
  // A player who has won twelve stages, the last one the second of the second round: the run
  // continues at the third stage's content, numbered 13, and its replay shows the same.
  auto db = TempPath("replay_profile.db");
  std::filesystem::remove(db);
  {
    engine::Log log;
    auto store = PlayerProfile::OpenFile(db, log);
    store->SetInt(PlayerProfile::kContinueStageKey, 2);
    store->SetInt(PlayerProfile::kStagesWonKey, 12);
  }
  auto rec = TempPath("profile.rec.jsonl"), a = TempPath("profile.a.jsonl"),
       b = TempPath("profile.b.jsonl");
  ASSERT_EQ(RunWithReplay("--headless --autoplay --seconds 4 --profile " + db.string() +
                          " --record " + rec.string() + " --trace " + a.string())
                .code,
            0);
  std::filesystem::remove(db);  // the replay needs no profile file
  auto replayed = RunWithReplay("--replay " + rec.string() + " --trace " + b.string());
  ASSERT_EQ(replayed.code, 0) << replayed.output;
  EXPECT_NE(ReadFile(a).find("\"text\":\"STAGE 13\""), std::string::npos);
  EXPECT_NE(ReadFile(a).find("\"level\":2"), std::string::npos);
  EXPECT_EQ(ReadFile(a), ReadFile(b));
  EXPECT_FALSE(std::filesystem::exists(db));
}

TEST(ReplayRun, AWindowedRunPlayedWithTheMouseIsPlayedAgainExactly) {
  if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0)
    GTEST_SKIP() << "needs Xvfb and xdotool (scripts/deps.sh installs them)";
  auto out = TempPath("window_run");
  const std::string kCapture = "\"ev\":\"se\",\"name\":\"capture\"";
  // The mouse is paced by the game's own frames (the script waits on the recording), so a
  // loaded machine slows the drag down with the game rather than cramming it into one frame.
  std::filesystem::remove_all(out);
  std::filesystem::create_directories(out);
  auto played = test_support::RunGame("bash", std::string(IRONSINK_TEST_DATA) +
                                                  "/replay/play_in_a_window.sh " + IRONSINK_BINARY +
                                                  " " + out.string());
  ASSERT_EQ(played.code, 0) << played.output << ReadFile(out / "game.log");
  const std::string recording = ReadFile(out / "window.jsonl");
  // Frames of the clock's own lengths, the window's size and the mouse's drag.
  EXPECT_NE(recording.find("\"screen\":[540,960]"), std::string::npos);
  EXPECT_NE(recording.find("\"pointer\":\"down\""), std::string::npos);
  EXPECT_NE(recording.find("\"pointer\":\"up\""), std::string::npos);
  auto replay_trace = out / "replay_trace.jsonl";
  auto replayed = RunWithReplay("--replay " + (out / "window.jsonl").string() + " --trace " +
                                replay_trace.string());
  ASSERT_EQ(replayed.code, 0) << replayed.output;
  const std::string trace = ReadFile(out / "window_trace.jsonl");
  EXPECT_NE(trace.find(kCapture), std::string::npos) << "the drag did not reach the game";
  EXPECT_EQ(trace, ReadFile(replay_trace));
  std::filesystem::remove_all(out);
}

TEST(ReplayRun, ARecordingThatCannotBePlayedStopsTheRunBeforeItStarts) {
  auto rec = TempPath("cut.rec.jsonl");
  ASSERT_EQ(RunWithReplay("--headless --seconds 1 --record " + rec.string()).code, 0);
  const std::string whole = ReadFile(rec);
  auto cut = TempPath("cut_short.rec.jsonl");
  std::ofstream(cut, std::ios::binary) << whole.substr(0, whole.size() / 2);
  auto trace = TempPath("cut.trace.jsonl");
  std::filesystem::remove(trace);
  auto r = RunWithReplay("--replay " + cut.string() + " --trace " + trace.string());
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.output.find("replay " + cut.string() + " line "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("truncated"), std::string::npos) << r.output;
  EXPECT_FALSE(std::filesystem::exists(trace));
  // A recorded scene this build does not have is refused naming the line that holds it.
  std::string other = whole;
  const auto scene_at = other.find("\"scene\":\"") + 9;
  other.replace(scene_at, other.find('"', scene_at) - scene_at, "scenes/nothing_here");
  auto elsewhere = TempPath("other_scene.rec.jsonl");
  std::ofstream(elsewhere, std::ios::binary) << "\n" << other;
  auto s = RunWithReplay("--replay " + elsewhere.string());
  EXPECT_EQ(s.code, 2) << s.output;
  EXPECT_NE(s.output.find("replay " + elsewhere.string() +
                          " line 2: its \"scene\" scenes/nothing_here cannot be played"),
            std::string::npos)
      << s.output;
  // Options a replay takes from its recording are refused with it.
  auto seeded = RunWithReplay("--replay " + rec.string() + " --seed 4");
  EXPECT_EQ(seeded.code, 2);
  EXPECT_NE(seeded.output.find("drop --seed"), std::string::npos) << seeded.output;
}

}  // namespace

namespace {

TEST(ReplayRun, PurchasesInTheCollectionArePlayedAgainFromTheProfileInTheRecording) {
  // A player with 100 coins who owns the lava skin: a tap on it wears it for nothing, the mint
  // skin costs 30. The replay, without the profile file, buys and wears the same.
  auto db = TempPath("replay_collection.db");
  std::filesystem::remove(db);
  {
    engine::Log log;
    auto store = PlayerProfile::OpenFile(db, log);
    store->SetInt(PlayerProfile::kCoinsKey, 100);
    store->SetInt("Owned.hole_lava", 1);
    store->SetInt(PlayerProfile::kDragHintSeenKey, 1);
  }
  auto input = TempPath("replay_collection.jsonl");
  std::ofstream(input) << "{\"t\":1.5,\"click\":\"Hole/ButtonCollection\"}\n"
                          "{\"t\":2,\"click\":\"Grid/Tile.hole_lava\"}\n"
                          "{\"t\":2.3,\"click\":\"Grid/Tile.hole_mint\"}\n"
                          "{\"t\":2.5,\"click\":\"Grid/Tile.hole_mint\"}\n"
                          "{\"t\":3,\"click\":\"Panel/btnClose\"}\n";
  auto rec = TempPath("collection.rec.jsonl"), a = TempPath("collection.a.jsonl"),
       b = TempPath("collection.b.jsonl");
  ASSERT_EQ(RunWithReplay("--headless --seconds 4 --profile " + db.string() + " --input " +
                          input.string() + " --record " + rec.string() + " --trace " + a.string())
                .code,
            0);
  std::filesystem::remove(db);  // the replay needs no profile file
  auto replayed = RunWithReplay("--replay " + rec.string() + " --trace " + b.string());
  ASSERT_EQ(replayed.code, 0) << replayed.output;
  const std::string trace = ReadFile(a);
  EXPECT_NE(trace.find("\"ev\":\"collection\",\"wear\":\"hole_lava\""), std::string::npos);
  EXPECT_EQ(trace.find("\"buy\":\"hole_lava\""), std::string::npos) << "owned: not bought again";
  EXPECT_NE(trace.find("\"buy\":\"hole_mint\",\"price\":30,\"coins\":70"), std::string::npos);
  EXPECT_EQ(trace.find("\"coins\":40"), std::string::npos) << "the second tap charged nothing";
  EXPECT_EQ(trace, ReadFile(b));
  EXPECT_FALSE(std::filesystem::exists(db));
}

}  // namespace
