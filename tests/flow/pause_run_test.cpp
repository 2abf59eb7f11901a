// The pause, the pause menu, the developer entry and the steering keys through the real
// executable: input scripts in, the trace out.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "tests/support/game_run.h"

namespace {

using engine::Json;

// Turned and First compare node names for equality, so these must be the full paths the trace
// writes. A click line gets by with a shorter tail such as "Panel/btnMute".
const std::string kCard = "Pause/Canvas/Card";
const std::string kMenu = "Pause/Canvas/Menu";
const std::string kHoleUi = "App/GameMain/GameView/GameUI/UI/Canvas/Size/Hole";

using test_support::GameRun;

GameRun PlayScript(const std::string& name, const std::string& script, const std::string& args) {
  return test_support::PlayScript(IRONSINK_BINARY, name, script, args);
}

// The countdown's texts with their times.
std::vector<std::pair<double, std::string>> Countdown(const GameRun& run) {
  return run.TimedTexts("TMP_Time");
}

// Builds one JSON object per line; `rest` is the inside of the object after the time, with its own
// quotes and no braces. The helpers below return whole lines, so scripts are joined with plain +.
std::string Line(double t, const std::string& rest) {
  std::ostringstream line;
  line << "{\"t\":" << t << "," << rest << "}\n";
  return line.str();
}
std::string Focus(double t, bool focused) {
  return Line(t, std::string("\"focus\":") + (focused ? "true" : "false"));
}
// A press is two lines, down at `t` and up at `t + held`. Key(2, "Up", 0.5) holds the key from 2
// to 2.5.
std::string Key(double t, const std::string& key, double held = 0.05) {
  return Line(t, "\"key\":\"" + key + "\",\"down\":true") +
         Line(t + held, "\"key\":\"" + key + "\",\"down\":false");
}
std::string ClickLine(double t, const std::string& node) {
  return Line(t, "\"click\":\"" + node + "\"");
}
std::string Drag(double t) {
  return Line(t, "\"pointer\":\"down\",\"x\":540,\"y\":900") +
         Line(t + 0.2, "\"pointer\":\"move\",\"x\":540,\"y\":920") +
         Line(t + 0.6, "\"pointer\":\"up\"");
}

TEST(PauseRun, AFocusLossHoldsTheCountdownForItsLength) {
  // The same drag; the second run loses the focus for 3 s in the middle of the countdown.
  GameRun plain = PlayScript("focus_plain", Drag(2), "--seconds 20");
  GameRun paused =
      PlayScript("focus_paused", Drag(2) + Focus(6, false) + Focus(9, true), "--seconds 23");

  // The card shows for the pause and goes when the focus comes back.
  ASSERT_EQ(paused.Turned(kCard, true).size(), 1u);
  EXPECT_NEAR(paused.Turned(kCard, true)[0], 6, 0.02);
  ASSERT_EQ(paused.Turned(kCard, false).size(), 1u);
  EXPECT_NEAR(paused.Turned(kCard, false)[0], 9, 0.02);
  EXPECT_TRUE(paused.First("pause", "paused", true));
  EXPECT_TRUE(plain.Turned(kCard, true).empty());

  // Every text of the countdown comes 3 s later once the pause is over, none during it.
  auto a = Countdown(plain), b = Countdown(paused);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_GE(a.size(), 16u);
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].second, b[i].second);
    const double shift = a[i].first < 6 ? 0 : 3;
    EXPECT_NEAR(b[i].first - a[i].first, shift, 0.035) << "text " << a[i].second;
    EXPECT_FALSE(b[i].first > 6.02 && b[i].first < 9) << b[i].second << " at " << b[i].first;
  }
  auto up_a = plain.Turned(kHoleUi + "/TimeUp", true),
       up_b = paused.Turned(kHoleUi + "/TimeUp", true);
  ASSERT_EQ(up_a.size(), 1u);
  ASSERT_EQ(up_b.size(), 1u);
  EXPECT_NEAR(up_b[0] - up_a[0], 3, 0.035);
}

// The tap at 3 comes while the focus is still away, so the game runs without focus until 5. The
// focus event at 5 then finds nothing to resume.
TEST(PauseRun, ATapOnTheCardResumesAndTheFocusComingBackAfterwardsChangesNothing) {
  GameRun run = PlayScript("tap_resume", Focus(2, false) + ClickLine(3, kCard) + Focus(5, true),
                           "--seconds 6");
  ASSERT_EQ(run.Turned(kCard, true).size(), 1u);
  ASSERT_EQ(run.Turned(kCard, false).size(), 1u);
  EXPECT_NEAR(run.Turned(kCard, false)[0], 3, 0.05);
  auto resumed = run.First("pause", "paused", false);
  ASSERT_TRUE(resumed);
  EXPECT_NEAR(double((*resumed)["t"]), 3, 0.05);
  // One pause and one resume. A third event would mean that the returning focus had paused or
  // resumed the game again.
  EXPECT_EQ(run.Of("pause").size(), 2u);
}

TEST(PauseRun, EscapeOpensTheMenuWhoseButtonsResumeMuteAndQuit) {
  // Escape toggles the menu: open at 2, closed at 3, open at 4. Resume closes it at 4.5, Escape
  // opens it again at 5 for Quit at 5.5. The mute click at 2.5 falls in the first opening and must
  // not close it.
  std::string script = Key(2, "Escape") + ClickLine(2.5, "Panel/btnMute") + Key(3, "Escape") +
                       Key(4, "Escape") + ClickLine(4.5, "Panel/btnResume") + Key(5, "Escape") +
                       ClickLine(5.5, "Panel/btnQuit");
  GameRun run = PlayScript("menu", script, "--seconds 20");
  std::vector<double> opened = run.Turned(kMenu, true), closed = run.Turned(kMenu, false);
  ASSERT_EQ(opened.size(), 3u) << run.output;
  EXPECT_NEAR(opened[0], 2, 0.02);
  EXPECT_NEAR(opened[1], 4, 0.02);
  EXPECT_NEAR(opened[2], 5, 0.02);
  ASSERT_EQ(closed.size(), 2u);  // by Escape, then by Resume; Quit leaves it up
  EXPECT_NEAR(closed[0], 3, 0.02);
  EXPECT_NEAR(closed[1], 4.5, 0.05);

  // Mute works the game's own switch, and the menu shows its state.
  auto muted = run.First("mute", "muted", true);
  ASSERT_TRUE(muted);
  EXPECT_NEAR(double((*muted)["t"]), 2.5, 0.05);
  // First looks strictly later than `after`, and the label may change in the same frame as the
  // mute. Stepping back 0.001 s lets that frame count while still skipping texts set earlier.
  auto label =
      run.First("text", "node", kMenu + "/Panel/btnMute/Text", double((*muted)["t"]) - 0.001);
  ASSERT_TRUE(label);
  EXPECT_EQ((*label)["text"], "Sound Off");

  // Quit ends the run there, well before its 20 s.
  auto quit = run.First("quit", "ev", "quit");
  ASSERT_TRUE(quit);
  EXPECT_NEAR(double((*quit)["t"]), 5.5, 0.05);
  EXPECT_LT(run.LastTime(), 5.7);
}

TEST(PauseRun, APlayersRunHasNoDeveloperEntry) {
  // (With --dev-menu, F1 opens the menu:
  // GameRun.F1OpensTheMenuAndTheReleaseStartRunsANormalGameAgain.)
  GameRun player = PlayScript("f1_player", Key(1.5, "F1"), "--seconds 2");
  EXPECT_TRUE(player.Turned("App/DevTop", true).empty());
  EXPECT_TRUE(player.First("game_mode", "word", "home"));  // the game stays on
  EXPECT_TRUE(player.Turned("App/GameMain/DebugUI/Canvas", true).empty());
}

TEST(PauseRun, ASteeringKeyStartsTheCountdownAsTheFirstDragDoes) {
  GameRun run = PlayScript("keys", Key(2, "Up", 0.5), "--seconds 18");
  // The stored HoleScale marks the start of the attempt. The loop does not stop at a match, so
  // `start` ends up as the last such write; its time near 2 also shows that no later write
  // followed.
  std::optional<Json> start;
  for (const Json& e : run.Of("settings"))
    if (e["op"] == "set" && e["key"] == "HoleScale") start = e;
  ASSERT_TRUE(start) << "the key did not start the attempt";
  EXPECT_NEAR(double((*start)["t"]), 2, 0.03);
  // The search covers the texts of any label. With the start near 2 the zero is due near 16,
  // inside the 18 s run.
  auto zero = run.First("text", "text", "0:00");
  ASSERT_TRUE(zero);
  EXPECT_NEAR(double((*zero)["t"]) - double((*start)["t"]), 14.0, 0.05);
}

}  // namespace
