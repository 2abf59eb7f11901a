// The autoplay bot plays whole stages through the real executable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/game_process.h"

namespace {

using engine::Json;

// Checks the bot's play from the events the game traces. Play runs the game with a trace file,
// checks its exit code and returns the events as a PlayedRun; Reports then gives the times and
// levels of one kind of report, and First finds a single event from a given time on. The tests
// compare these times with the game's own delays, over a run of wins, a run of losses and the
// upgrade clicks. The last test needs no trace and looks at the exit code and output of a refused
// start.
struct PlayedRun {
  std::vector<Json> events;
  // Times and levels of the publisher reports of one kind ("level_started", ...).
  std::vector<std::pair<double, int>> Reports(const std::string& call) const {
    std::vector<std::pair<double, int>> out;
    for (const Json& e : events)
      if (e["ev"] == "sdk" && e["call"] == call) out.push_back({e["t"], e["level"]});
    return out;
  }
  // The first event at or after `from` that `match` accepts; null when there is none.
  template <class F>
  const Json* First(double from, F match) const {
    // The margin of 1e-6 keeps an event at `from` itself from being lost to rounding. The pointer
    // leads into `events`, so it holds only while this run lives and the list is unchanged.
    for (const Json& e : events)
      if (e["t"].get<double>() >= from - 1e-6 && match(e)) return &e;
    return nullptr;
  }
};

PlayedRun Play(const std::string& args, const std::string& name) {
  auto trace = test_support::TempPath(name);
  auto r =
      test_support::RunGame(IRONSINK_BINARY, "--headless " + args + " --trace " + trace.string());
  // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value. The
  // trace is read even after a bad exit code.
  EXPECT_EQ(r.code, 0) << r.output;
  return {test_support::ReadTrace(trace)};
}

bool EndsWith(const std::string& s, const std::string& tail) {
  // The sizes are compared first, as the subtraction would wrap around for a tail longer than the
  // string.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<int> Levels(const std::vector<std::pair<double, int>>& reports) {
  std::vector<int> out;
  for (auto& r : reports)
    out.push_back(r.second);
  return out;
}

TEST(Autoplay, FullSkillWinsEveryStageInARowAndWrapsToTheFirst) {
  PlayedRun run = Play("--autoplay --seed 3 --seconds 380", "autoplay_full.jsonl");
  auto started = run.Reports("level_started");
  auto completed = run.Reports("level_completed");
  EXPECT_TRUE(run.Reports("level_failed").empty());
  // Ten wins need eleven starts, because each win is compared with the start that follows it. What
  // the run played beyond that is cut off.
  ASSERT_GE(started.size(), 11u);
  started.resize(11);
  EXPECT_EQ(Levels(started), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
  ASSERT_GE(completed.size(), 10u);
  completed.resize(10);
  EXPECT_EQ(Levels(completed), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  for (std::size_t i = 0; i < completed.size(); ++i) {
    SCOPED_TRACE(i);
    double won = completed[i].first;
    EXPECT_NEAR(started[i + 1].first - won, 3.0, 0.02) << "the next stage 3 s after the win";
    // The search begins 0.02 s before the win and the check below sets the win as the limit, so
    // the wipe must fall within that short span.
    const Json* wipe = run.First(
        won - 0.02, [](const Json& e) { return e["ev"] == "settings" && e["op"] == "delete_all"; });
    ASSERT_NE(wipe, nullptr);
    EXPECT_LE((*wipe)["t"].get<double>(), won + 1e-6) << "stored settings go with the win";
  }

  // The first stage from its time-up to the first blow.
  const double t0 = started[0].first;
  // Gives the first time the mode is entered after the stage's start, or -1 when it never is,
  // which fails the order checks below.
  auto mode_at = [&](const std::string& mode) {
    const Json* e =
        run.First(t0, [&](const Json& e) { return e["ev"] == "mode" && e["mode"] == mode; });
    return e ? (*e)["t"].get<double>() : -1.0;
  };
  // The node is matched too, because the boss has an "Attack" trigger of its own.
  auto player_trigger = [&](const std::string& name, double from) {
    const Json* e = run.First(from, [&](const Json& e) {
      return e["ev"] == "trigger" && e["name"] == name &&
             EndsWith(e["node"].get<std::string>(), "/Player");
    });
    return e ? (*e)["t"].get<double>() : -1.0;
  };
  const double time_up = mode_at("NONE");
  const double back = mode_at("CAMERABACK"), zoom = mode_at("CAMERAZOOM");
  const double move = mode_at("MOVE"), battle = mode_at("BATTLE");
  ASSERT_GT(time_up, t0);
  // StartTraining waits 2.5 s and then 0.1 s before it sets CAMERABACK, which makes 2.6 s.
  EXPECT_NEAR(back - time_up, 2.6, 0.05);
  ASSERT_GT(zoom, back);
  const double lift = player_trigger("LiftUp", zoom);
  EXPECT_NEAR(lift - zoom, 1.0, 0.05) << "the lift a second after the basket filled";
  const double walk = player_trigger("Move", lift);
  ASSERT_GT(walk, lift);
  EXPECT_NEAR(move - walk, 0.2, 0.02) << "EndTraining 0.2 s after the third lift";
  ASSERT_GT(battle, move);
  EXPECT_NEAR(player_trigger("Idle", move), battle, 0.02) << "the walk ends the battle's start";
  // The 0.5 s is the delay with which BattleStart calls the player's attack.
  EXPECT_NEAR(player_trigger("Attack", battle) - battle, 0.5, 0.02);

  // Every blow of the first battle deals the total lifted, and the hit points fall to 0.0.
  std::string total, last_hp;
  std::vector<std::string> damage;
  for (const Json& e : run.events) {
    double t = e["t"];
    // Events after the first win are left out, as later stages have totals of their own.
    if (t < t0 || t > completed[0].first + 1e-6 || e["ev"] != "text") continue;
    std::string node = e["node"], text = e["text"];
    // Later texts replace earlier ones, so `total` ends as the last sum shown before the win.
    if (EndsWith(node, "/Pound/Size/TMP_Pound")) total = text;
    if (EndsWith(node, "/Damage/Size/TMP_Damage")) damage.push_back(text);
    if (EndsWith(node, "/BossHp/GaugeHP/TMP_HP")) last_hp = text;
  }
  // Without this the loop below would pass with no blow at all.
  ASSERT_FALSE(damage.empty());
  for (const std::string& d : damage)
    EXPECT_EQ(d, total);
  EXPECT_EQ(last_hp, "0.0");
}

TEST(Autoplay, SkillZeroLosesAndRetriesTheSameStage) {
  PlayedRun run = Play("--autoplay-skill 0 --seed 22 --seconds 100", "autoplay_poor.jsonl");
  auto started = run.Reports("level_started");
  auto failed = run.Reports("level_failed");
  EXPECT_TRUE(run.Reports("level_completed").empty());
  ASSERT_GE(failed.size(), 1u);
  ASSERT_GE(started.size(), 2u);
  // The expected list is as long as the list of starts and all zeros, so it fits however many
  // retries the run had time for.
  EXPECT_EQ(Levels(started), std::vector<int>(started.size(), 0)) << "always the same stage";
  EXPECT_NEAR(started[1].first - failed[0].first, 3.0, 0.02);
  // Out of time the boss attacks, and the loss is reported half a second later.
  const Json* attack = run.First(started[0].first, [](const Json& e) {
    return e["ev"] == "trigger" && e["name"] == "Attack" &&
           EndsWith(e["node"].get<std::string>(), "/Boss");
  });
  ASSERT_NE(attack, nullptr);
  EXPECT_NEAR(failed[0].first - (*attack)["t"].get<double>(), 0.5, 0.02);
  // The search starts 0.1 s into the first attempt, so a wipe at the start itself does not count.
  const Json* wipe = run.First(started[0].first + 0.1, [](const Json& e) {
    return e["ev"] == "settings" && e["op"] == "delete_all";
  });
  EXPECT_EQ(wipe, nullptr) << "a loss keeps stored settings";
}

bool IsUpgradeClick(const Json& e) {
  // The kind of event is tested before the node is read, so other events need not have one.
  if (e["ev"] != "click") return false;
  const std::string node = e["node"];
  return EndsWith(node, "/ButtonTimer") || EndsWith(node, "/ButtonSize") ||
         EndsWith(node, "/ButtonWeight");
}

TEST(Autoplay, BuysUpgradesThroughTheButtonsAsItsSkillAllows) {
  // Full skill: the size, pressed four times in the half second the buttons stay, once the
  // black cover is gone and before the first drag (which stores the hole's start).
  PlayedRun good = Play("--autoplay --seed 2 --seconds 4", "autoplay_shop.jsonl");
  std::vector<double> clicks;
  // A value of -1 means not seen yet. A drag that never came fails the check that it follows the
  // last click.
  double cover_gone = -1, first_drag = -1;
  int size_level = 0;
  for (const Json& e : good.events) {
    if (IsUpgradeClick(e)) {
      EXPECT_TRUE(EndsWith(e["node"].get<std::string>(), "/ButtonSize")) << e.dump();
      clicks.push_back(e["t"]);
    }
    if (e["ev"] == "active" && EndsWith(e["node"].get<std::string>(), "/BlackScreen") &&
        e["active"] == false)
      cover_gone = e["t"];
    // Only the first store of the hole's scale counts as the first drag; later ones are passed
    // over.
    if (e["ev"] == "settings" && e["op"] == "set" && e["key"] == "HoleScale" && first_drag < 0)
      first_drag = e["t"];
    if (e["ev"] == "settings" && e["op"] == "set" && e["key"] == "SizeLevel")
      size_level = e["value"];
  }
  ASSERT_EQ(clicks.size(), 4u);
  EXPECT_GT(clicks.front(), cover_gone);
  EXPECT_LT(clicks.back() - clicks.front(), 0.5);
  EXPECT_GT(first_drag, clicks.back());
  EXPECT_EQ(size_level, 5);

  // Skill 0 buys nothing on a stage's first attempt, and one upgrade after each loss.
  PlayedRun poor = Play("--autoplay-skill 0 --seed 1 --seconds 250", "autoplay_poor_shop.jsonl");
  auto started = poor.Reports("level_started");
  ASSERT_GE(started.size(), 3u);
  int retries = 0;
  // The last start is left out, because the run may have ended in the middle of its attempt.
  for (std::size_t i = 0; i + 1 < started.size(); ++i) {
    SCOPED_TRACE(i);
    int in_attempt = 0;
    for (const Json& e : poor.events) {
      double t = e["t"];
      // A click belongs to the attempt from its start up to, but not including, the next start, so
      // none is counted twice.
      if (t >= started[i].first && t < started[i + 1].first && IsUpgradeClick(e)) ++in_attempt;
    }
    // The same level twice in a row means that the attempt before was lost, since a win leads to
    // another stage. The levels 0, 0, 1 give one retry, the second start.
    const bool retry = i > 0 && started[i].second == started[i - 1].second;
    retries += retry;
    EXPECT_EQ(in_attempt, retry ? 1 : 0);
  }
  // With no retry the loop would have checked only first attempts.
  EXPECT_GT(retries, 0) << "the run lost no attempt";
}

TEST(Autoplay, RefusesASkillOutsideZeroToOne) {
  // One value above the range, one below it and one that is no number. Each must end with code 2
  // and a message that names the option.
  for (const char* bad : {"1.5", "-0.1", "much"}) {
    auto r = test_support::RunGame(IRONSINK_BINARY,
                                   std::string("--headless --frames 1 --autoplay-skill ") + bad);
    EXPECT_EQ(r.code, 2) << bad;
    EXPECT_NE(r.output.find("--autoplay-skill"), std::string::npos) << r.output;
  }
}

}  // namespace
