// The hole phase through the real executable: input scripts in, the trace out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "tests/support/game_run.h"

namespace {

using engine::Json;

// Activation and First compare whole node paths, so these must match the scene tree exactly; Texts
// gets by with the tail of a path.
const std::string kHoleUi = "App/GameMain/GameView/GameUI/UI/Canvas/Size/Hole";
const std::string kHole =
    "App/GameMain/GameView/StageController/Size/Center/Rot/Stage/Holes/HoleParent";
const std::string kCountdown = kHole + "/CanvasTime/TimeCount/TMP_Time";
// Length of one physics step in seconds: 750 of them make the 15 s countdown.
constexpr double kStep = 0.02;

using test_support::GameRun;

// The stage's own modes, leaving out the game main object's "home" and "play".
std::vector<std::string> Modes(const GameRun& run) {
  static const std::set<std::string> stage_modes = {"NONE",       "HOLE", "CAMERABACK", "GENERATE",
                                                    "CAMERAZOOM", "MOVE", "BATTLE"};
  std::vector<std::string> out;
  for (const Json& e : run.Of("mode"))
    if (stage_modes.count(e["mode"])) out.push_back(e["mode"]);
  return out;
}

GameRun Play(const std::string& name, const std::string& script, double seconds) {
  return test_support::PlayScript(IRONSINK_BINARY, name, script,
                                  "--seconds " + std::to_string(seconds));
}

// Builds one line of the input script. A release carries no position, so x and y are ignored for
// "up".
std::string Pointer(double t, const char* what, double x = 0, double y = 0) {
  std::ostringstream line;
  line << "{\"t\":" << t << ",\"pointer\":\"" << what << "\"";
  if (std::string(what) != "up") line << ",\"x\":" << x << ",\"y\":" << y;
  line << "}\n";
  return line.str();
}
// The node may be given by the end of its path, as in "Hole/ButtonTimer"; the trace reports the
// click under the full path.
std::string Click(double t, const std::string& node) {
  std::ostringstream line;
  line << "{\"t\":" << t << ",\"click\":\"" << node << "\"}\n";
  return line.str();
}

// A drag that starts at `t` and steers the hole from the origin straight onto the object of
// stage 0 of kind `tag` nearest to it, then lets go.
struct Target {
  double x = 0, z = 0;
};
// Reads the shipped layout, so the drags follow the objects when the stage is rearranged. A kind
// the stage lacks gives the origin.
Target NearestOfKind(const std::string& tag) {
  std::ifstream in(std::string(IRONSINK_SOURCE_ASSETS) + "/templates/stages/stage_0.json");
  Json stage = Json::parse(in);
  Target best;
  double best_d = 1e9;
  for (const Json& o : stage["node"]["children"]) {
    if (o["tag"] != tag) continue;
    double x = o["position"][0], z = o["position"][2];
    // The comma keeps both assignments under the if. The strict comparison leaves a tie to the
    // object listed first.
    if (std::hypot(x, z) < best_d) best = {x, z}, best_d = std::hypot(x, z);
  }
  return best;
}
// Screen x steers world x and screen y steers world z. The push is 100 pixels whatever the
// distance, and the hold grows with it: from {0, 0} to {3, 4}, d is 5, the pointer moves to (600,
// 980) and lifts about 1.01 s after t. The lift time goes out through end so that callers can
// chain drags. The two points must differ, as d is a divisor.
std::string DragOnto(double t, Target from, Target to, double* end) {
  double dx = to.x - from.x, dz = to.z - from.z, d = std::hypot(dx, dz);
  std::string s = Pointer(t, "down", 540, 900);
  s += Pointer(t + 0.05, "move", 540 + 100 * dx / d, 900 + 100 * dz / d);
  *end = t + 0.1 + d / 5.5;
  s += Pointer(*end, "up");
  return s;
}

TEST(HolePhaseRun, WithoutADragTheCountdownWaitsAMinuteAndMore) {
  GameRun run = Play("no_drag", "", 62);
  EXPECT_EQ(Modes(run), std::vector<std::string>{"HOLE"});
  std::vector<std::string> shown = run.Texts("TMP_Time");
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), "0:15");
  for (const std::string& t : shown)
    EXPECT_EQ(t, "0:15");
  EXPECT_FALSE(run.Setting("HoleScale"));
}

TEST(HolePhaseRun, ADragUnderTenPixelsStartsNothing) {
  std::string script = Pointer(2, "down", 540, 900) + Pointer(2.1, "move", 546, 907) +
                       Pointer(5, "up") + Pointer(6, "down", 700, 800) +
                       Pointer(6.1, "move", 700, 809) + Pointer(8, "up");
  GameRun run = Play("short_drag", script, 12);
  EXPECT_EQ(Modes(run), std::vector<std::string>{"HOLE"});
  for (const std::string& t : run.Texts("TMP_Time"))
    EXPECT_EQ(t, "0:15");
  EXPECT_FALSE(run.Setting("HoleScale"));
  EXPECT_FALSE(run.Activation(kHoleUi + "/ButtonTimer", false));  // the buttons stay
}

TEST(HolePhaseRun, ARealDragRunsTheCountdownForFifteenSecondsThenTheTrainingBegins) {
  std::string script =
      Pointer(2, "down", 540, 900) + Pointer(2.2, "move", 540, 920) + Pointer(2.6, "up");
  GameRun run = Play("real_drag", script, 24);
  auto start = run.Setting("HoleScale");  // written in the step the attempt starts
  ASSERT_TRUE(start);
  double t0 = (*start)["t"];
  EXPECT_NEAR(t0, 2.2, 0.02);
  EXPECT_TRUE(run.Activation(kHoleUi + "/ButtonTimer", false));

  // The countdown runs in physics time from that step: the last second shows "0:00".
  auto zero = run.First("text", "text", "0:00");
  ASSERT_TRUE(zero);
  EXPECT_NEAR(double((*zero)["t"]) - t0, 14.0, 0.05);
  std::vector<std::string> shown = run.Texts("TMP_Time");
  EXPECT_EQ(shown.front(), "0:15");
  EXPECT_EQ(shown.back(), "0:00");
  EXPECT_EQ(shown.size(), 16u);  // 0:15, 0:14 ... 0:00

  auto timeup = run.Activation(kHoleUi + "/TimeUp", true);
  ASSERT_TRUE(timeup);
  // 750 steps of countdown, the time-up in the next step.
  EXPECT_NEAR(double((*timeup)["t"]) - t0, 15.0 + kStep, 0.025);
  EXPECT_EQ((*timeup)["frame"], (*run.First("mode", "mode", "NONE"))["frame"]);
  // The training began with it: 2.5 s of banner, then the battle camera backs off.
  auto hidden = run.Activation(kHoleUi + "/TimeUp", false);
  ASSERT_TRUE(hidden);
  EXPECT_NEAR(double((*hidden)["t"]) - double((*timeup)["t"]), 2.5, 0.02);
  std::vector<std::string> modes = Modes(run);
  ASSERT_GE(modes.size(), 3u);
  EXPECT_EQ(modes[0], "HOLE");
  EXPECT_EQ(modes[1], "NONE");
  EXPECT_EQ(modes[2], "CAMERABACK");
}

TEST(HolePhaseRun, ObjectsUnderTheHoleAreCapturedWithTheirWeights) {
  Target one = NearestOfKind("1"), zero = NearestOfKind("0");
  double end1 = 0, end2 = 0;
  std::string script = DragOnto(2, {0, 0}, one, &end1);
  // The hole stays where the first drag left it, so the second one is aimed from there.
  script += DragOnto(end1 + 1.5, one, zero, &end2);
  GameRun run = Play("capture", script, end2 + 2);
  std::vector<std::string> popups = run.Texts("TMP_AddWeight");
  // Other objects on the way may be captured too, so the popups are searched without regard to
  // order or number.
  EXPECT_NE(std::find(popups.begin(), popups.end(), "+2.5"), popups.end()) << run.output;
  EXPECT_NE(std::find(popups.begin(), popups.end(), "+1.0"), popups.end());
}

TEST(HolePhaseRun, TwoTimerUpgradesBeforeTheFirstDragGiveSeventeenSeconds) {
  // The second press has to come before 2.0 s, when the buttons go. Two presses take the level
  // from 1 to 3 and the time from 15 to 17.
  std::string script = Click(1.5, "Hole/ButtonTimer") + Click(1.7, "Hole/ButtonTimer") +
                       Pointer(4, "down", 540, 900) + Pointer(4.1, "move", 540, 880) +
                       Pointer(4.5, "up");
  GameRun run = Play("timer_upgrade", script, 8);
  std::vector<std::string> labels = run.Texts("ButtonTimer/TMP_Context");
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels.back(), "TIMER LVL.3");
  auto stored = run.Setting("Time");
  ASSERT_TRUE(stored);
  EXPECT_EQ((*stored)["value"], 17.0);
  std::vector<std::string> shown = run.Texts("TMP_Time");
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ(shown[0], "0:15");
  EXPECT_EQ(shown[1], "0:16");  // after the first press
  EXPECT_EQ(shown[2], "0:17");
  // The buttons go 0.5 s after the first press.
  auto first = run.First("click", "node", kHoleUi + "/ButtonTimer");
  auto gone = run.Activation(kHoleUi + "/ButtonTimer", false);
  ASSERT_TRUE(first && gone);
  EXPECT_NEAR(double((*gone)["t"]) - double((*first)["t"]), 0.5, 0.04);
  // After the drag at 4.1 s the countdown runs down from 17: 13.1 s left at 8 s.
  EXPECT_EQ(shown.back(), "0:13");
}

TEST(HolePhaseRun, TheSizeButtonGrowsTheHoleOneStepAndTheWeightButtonRaisesTheFactor) {
  Target one = NearestOfKind("1");
  double end = 0;
  std::string script = Click(1.5, "Hole/ButtonSize") + Click(1.6, "Hole/ButtonWeight") +
                       DragOnto(3, {0, 0}, one, &end);
  GameRun run = Play("size_weight", script, end + 2);
  auto scale = run.Setting("HoleScale");
  ASSERT_TRUE(scale);
  EXPECT_NEAR(double((*scale)["value"]), 2.35, 1e-4);  // one size step of 0.35
  auto mag = run.Setting("WeightMag");
  ASSERT_TRUE(mag);
  EXPECT_NEAR(double((*mag)["value"]), 1.1, 1e-6);
  std::vector<std::string> popups = run.Texts("TMP_AddWeight");
  // The product is 2.75, and the popup shows one decimal.
  EXPECT_NE(std::find(popups.begin(), popups.end(), "+2.8"), popups.end());  // 2.5 x 1.1
}

// Nothing captured: the stage goes on through the lift to a battle with a total of 0, which
// the battle timer loses; the retry then starts from the hole as it stood at the first drag.
TEST(HolePhaseRun, AStageWithoutCapturesIsLostOnTimeAndTheRetryKeepsTheUpgrades) {
  Target one = NearestOfKind("1");
  double end = 0;
  std::string script = Click(1.5, "Hole/ButtonSize") + Click(1.7, "Hole/ButtonWeight") +
                       Pointer(3, "down", 540, 900) + Pointer(3.02, "move", 540, 880) +
                       Pointer(3.04, "up") + DragOnto(111, {0, 0}, one, &end);
  GameRun run = Play("lost_and_retried", script, end + 2);
  std::vector<std::string> modes = Modes(run);
  std::vector<std::string> expected = {"HOLE", "NONE",   "CAMERABACK", "GENERATE", "CAMERAZOOM",
                                       "MOVE", "BATTLE", "NONE",       "HOLE"};
  EXPECT_EQ(modes, expected);
  auto failed = run.First("sdk", "call", "level_failed");
  ASSERT_TRUE(failed);
  auto retried = run.First("delayed", "method", "RetryStage");
  ASSERT_TRUE(retried);
  EXPECT_EQ(run.Of("settings").front()["op"], "delete_all");  // only the one at the game start
  for (std::size_t i = 1; i < run.Of("settings").size(); ++i)
    EXPECT_NE(run.Of("settings")[i]["op"], "delete_all");

  // The first drag of the retry stores the hole it was built with: the upgraded size.
  std::vector<double> scales;
  for (const Json& e : run.Of("settings"))
    if (e.value("key", std::string()) == "HoleScale") scales.push_back(e["value"]);
  ASSERT_EQ(scales.size(), 2u);
  EXPECT_NEAR(scales[0], 2.35, 1e-4);
  EXPECT_NEAR(scales[1], 2.35, 1e-4);
  // And the weight factor came back with it.
  std::vector<std::string> popups = run.Texts("TMP_AddWeight");
  EXPECT_NE(std::find(popups.begin(), popups.end(), "+2.8"), popups.end());  // 2.5 x 1.1
}

}  // namespace
