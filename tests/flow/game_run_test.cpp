// The game flow through the real executable: start-up, the developer menu, the restarts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/game_process.h"
#include "tests/support/game_run.h"

namespace {

using engine::Json;
using test_support::TempPath;

using test_support::GameRun;

// Runs the game headless with an input script (JSON lines) and returns its trace.
GameRun Play(const std::string& name, const std::string& script, const std::string& args) {
  return test_support::PlayScript(IRONSINK_BINARY, name, script, args);
}

std::vector<Json> Events(const GameRun& run, const std::string& ev) {
  std::vector<Json> out;
  for (auto& e : run.events)
    if (e["ev"] == ev) out.push_back(e);
  return out;
}

std::vector<std::string> SdkCalls(const GameRun& run) {
  std::vector<std::string> out;
  for (auto& e : Events(run, "sdk"))
    out.push_back(e["call"].get<std::string>() +
                  (e.contains("level") ? " " + std::to_string(e["level"].get<int>()) : ""));
  return out;
}

// The last text a label whose path ends with `suffix` was given, if any.
std::optional<std::string> LastText(const GameRun& run, const std::string& suffix) {
  std::optional<std::string> text;
  for (auto& e : Events(run, "text")) {
    std::string node = e["node"];
    if (node.size() >= suffix.size() &&
        node.compare(node.size() - suffix.size(), suffix.size(), suffix) == 0)
      text = e["text"].get<std::string>();
  }
  return text;
}

const Json* First(const GameRun& run, const std::string& ev, const std::string& key,
                  const Json& value) {
  for (auto& e : run.events)
    if (e["ev"] == ev && e.contains(key) && e[key] == value) return &e;
  return nullptr;
}

int Count(const GameRun& run, const std::string& ev, const std::string& key, const Json& value) {
  int n = 0;
  for (auto& e : run.events)
    if (e["ev"] == ev && e.contains(key) && e[key] == value) ++n;
  return n;
}

std::string Click(double t, const std::string& node) {
  return "{\"t\":" + std::to_string(t) + ",\"click\":\"" + node + "\"}\n";
}

const char* kCover = "App/GameMain/GameView/GameUI/UI/Canvas/Size/BlackScreen";

TEST(GameRun, StartUpStepsOneStateAFrameThenStartsTheFirstStageBehindTheCover) {
  GameRun run = Play("startup", "", "--seconds 2");
  // init in the third frame (INIT, LOAD_DATA, START_PS), ready reported a frame later, the game
  // in the frame after the ready report.
  const Json* init = First(run, "sdk", "call", "init");
  const Json* ready = First(run, "sdk", "call", "ready");
  const Json* started = First(run, "sdk", "call", "level_started");
  ASSERT_TRUE(init && ready && started);
  EXPECT_EQ((*init)["frame"], 3);
  EXPECT_EQ((*ready)["frame"], 4);
  EXPECT_EQ((*started)["frame"], 5);
  EXPECT_EQ(SdkCalls(run), (std::vector<std::string>{"init", "ready", "level_started 0"}));

  // The normal start wipes the stored settings in the same frame, before the stage build.
  const Json* wipe = First(run, "settings", "op", "delete_all");
  ASSERT_TRUE(wipe);
  EXPECT_EQ((*wipe)["frame"], 5);
  EXPECT_TRUE(First(run, "game_mode", "word", "home"));

  EXPECT_EQ(LastText(run, "Hole/ButtonTimer/TMP_Context"), "TIMER LVL.1");
  EXPECT_EQ(LastText(run, "Hole/ButtonSize/TMP_Context"), "SIZE LVL.1");
  EXPECT_EQ(LastText(run, "Hole/ButtonWeight/TMP_Context"), "WEIGHT LVL.1");

  // The cover goes exactly once, one second after the stage build.
  ASSERT_EQ(Count(run, "active", "node", kCover), 1);
  const Json* cover = First(run, "active", "node", kCover);
  EXPECT_EQ((*cover)["active"], false);
  double after = (*cover)["t"].get<double>() - (*started)["t"].get<double>();
  EXPECT_GE(after, 1.0 - 1e-6);
  EXPECT_LT(after, 1.0 + 1.0 / 60 + 1e-6);
}

TEST(GameRun, TheDeveloperMenuStepsTheStageIndexWithoutBounds) {
  // From a fresh menu one step down reads -1.
  GameRun down = Play("dev_down", Click(0.3, "StageMinus1"), "--dev-menu --seconds 0.6");
  EXPECT_EQ(LastText(down, "TextStageName"), "Stage No.-1");
  const Json* menu = First(down, "active", "node", "App/DevTop");
  ASSERT_TRUE(menu);
  EXPECT_EQ((*menu)["active"], true);
  EXPECT_EQ(First(down, "settings", "op", "delete_all"), nullptr);
  EXPECT_EQ(SdkCalls(down), (std::vector<std::string>{"init", "ready"}));

  GameRun up = Play(
      "dev_up", Click(0.3, "StagePlus10") + Click(0.4, "StagePlus10") + Click(0.5, "StageMinus1"),
      "--dev-menu --seconds 0.8");
  EXPECT_EQ(LastText(up, "TextStageName"), "Stage No.19");
}

TEST(GameRun, ADeveloperStartPlaysTheChosenStageWithoutLevelReportsAndKeepsStoredSettings) {
  auto db = TempPath("dev_start.db");
  std::filesystem::remove(db);
  // A normal run that takes the timer upgrade once: TimerLevel 2 is stored.
  GameRun normal =
      Play("dev_start_normal", Click(1.5, "ButtonTimer"), "--seconds 2 --settings " + db.string());
  EXPECT_EQ(LastText(normal, "ButtonTimer/TMP_Context"), "TIMER LVL.2");

  // The developer start on stage 1 keeps it and reports nothing to the publisher service.
  GameRun dev = Play("dev_start", Click(0.3, "StagePlus1") + Click(0.5, "GameStartButton_Debug"),
                     "--dev-menu --seconds 1 --settings " + db.string());
  EXPECT_EQ(SdkCalls(dev), (std::vector<std::string>{"init", "ready"}));
  EXPECT_EQ(First(dev, "settings", "op", "delete_all"), nullptr);
  EXPECT_TRUE(First(dev, "game_mode", "word", "play"));
  EXPECT_EQ(LastText(dev, "ButtonTimer/TMP_Context"), "TIMER LVL.2");
  // The cover is taken away at once on a developer start.
  const Json* cover = First(dev, "active", "node", kCover);
  ASSERT_TRUE(cover);
  EXPECT_EQ((*cover)["active"], false);
  const Json* click = First(dev, "click", "node", "App/DevTop/Canvas/Size/GameStartButton_Debug");
  ASSERT_TRUE(click);
  EXPECT_EQ((*cover)["frame"], (*click)["frame"]);
}

TEST(GameRun, ADeveloperStageBeyondTheListIsWrappedWithOneLogLine) {
  GameRun run = Play("dev_wrap",
                     Click(0.3, "StagePlus10") + Click(0.4, "StagePlus10") +
                         Click(0.5, "StageMinus1") + Click(0.6, "GameStartButton_Debug"),
                     "--dev-menu --seconds 1");
  int lines = 0;
  for (auto& e : Events(run, "log"))
    if (e["msg"].get<std::string>().find("developer stage 19 is outside the 10 stages; playing "
                                         "stage 9") != std::string::npos)
      ++lines;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(First(run, "game_mode", "word", "play"));
}

TEST(GameRun, F1OpensTheMenuAndTheReleaseStartRunsANormalGameAgain) {
  // F1 is for developers: the run starts in the menu, which starts a normal game first.
  GameRun run = Play(
      "f1",
      Click(0.3, "GameStartButton_Release") +
          "{\"t\":1.5,\"key\":\"F1\",\"down\":true}\n{\"t\":1.6,\"key\":\"F1\",\"down\":false}\n" +
          Click(1.8, "GameStartButton_Release"),
      "--dev-menu --seconds 2.2");
  std::vector<double> menu;
  for (const Json& e : Events(run, "active"))
    if (e["node"] == "App/DevTop" && e["active"] == true) menu.push_back(e["t"]);
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_GE(menu[1], 1.5);
  // Two normal starts: each wipes the settings and reports level 0.
  EXPECT_EQ(SdkCalls(run),
            (std::vector<std::string>{"init", "ready", "level_started 0", "level_started 0"}));
  EXPECT_EQ(Count(run, "settings", "op", "delete_all"), 2);
  EXPECT_EQ(Count(run, "game_mode", "word", "home"), 2);
}

TEST(GameRun, TheOverlayRestartRepeatsTheLastStart) {
  // Switch the overlay on in the menu, start a developer stage, then restart it.
  GameRun dev = Play("restart_dev",
                     Click(0.3, "DebugUIDisplay") + Click(0.5, "GameStartButton_Debug") +
                         Click(1.0, "DebugRestart"),
                     "--dev-menu --seconds 1.4");
  EXPECT_EQ(LastText(dev, "TextDebugUIDisplay"), "表示中");
  EXPECT_EQ(Count(dev, "log", "msg", "リスタートボタン処理"), 1);
  EXPECT_EQ(Count(dev, "game_mode", "word", "play"), 2);
  EXPECT_EQ(First(dev, "settings", "op", "delete_all"), nullptr);
  EXPECT_EQ(SdkCalls(dev), (std::vector<std::string>{"init", "ready"}));

  // After a normal start the restart wipes the settings again and replays level 0.
  GameRun normal = Play(
      "restart_normal",
      Click(0.3, "GameStartButton_Release") +
          "{\"t\":0.6,\"key\":\"F1\",\"down\":true}\n{\"t\":0.65,\"key\":\"F1\",\"down\":false}\n" +
          Click(0.8, "DebugUIDisplay") + Click(1.0, "GameStartButton_Release") +
          Click(1.6, "DebugRestart"),
      "--dev-menu --seconds 1.9");
  EXPECT_EQ(Count(normal, "log", "msg", "リスタートボタン処理"), 1);
  EXPECT_EQ(Count(normal, "settings", "op", "delete_all"), 3);
  EXPECT_EQ(SdkCalls(normal), (std::vector<std::string>{"init", "ready", "level_started 0",
                                                        "level_started 0", "level_started 0"}));
}

TEST(GameRun, TheOverlayStaysHiddenUnlessTheMenuSwitchedItOn) {
  // Without the switch the overlay's canvas never shows, so its restart button cannot be hit.
  GameRun run = Play("overlay_off", "", "--seconds 0.5");
  EXPECT_EQ(First(run, "active", "node", "App/GameMain/DebugUI/Canvas"), nullptr);
  auto input = TempPath("overlay_off_click.jsonl");
  std::ofstream(input) << Click(0.3, "DebugRestart");
  auto r =
      test_support::RunGame(IRONSINK_BINARY, "--headless --seconds 0.5 --input " + input.string());
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.output.find("not on screen"), std::string::npos) << r.output;
}

}  // namespace
