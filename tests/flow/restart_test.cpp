// Starting an attempt again leaves nothing of the previous one running: the overlay's restart in
// every phase of a stage, played by the bot through the real executable.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/settings/memory_settings.h"
#include "engine/ui/text_label.h"
#include "flow/game_main.h"
#include "flow/game_view.h"
#include "flow/player_profile.h"
#include "stage/stage_controller.h"
#include "tests/flow/game_fixture.h"
#include "tests/support/game_process.h"
#include "ui/debug_ui.h"

namespace {

using engine::Json;

struct Mode {
  double t;
  std::string mode;
};

struct Played {
  std::vector<Mode> modes;
  std::vector<Json> events;
};

// The bot plays a developer start of stage 0 with the overlay on; `restart_at` > 0 presses
// the overlay's restart then.
Played Play(const std::string& name, double restart_at, double seconds) {
  std::string script =
      "{\"t\":0.3,\"click\":\"DebugUIDisplay\"}\n{\"t\":0.5,\"click\":\"GameStartButton_Debug\"}\n";
  if (restart_at > 0) {
    // The bot may be holding the pointer (to throw): the tester's finger lifts it first.
    const std::string t = std::to_string(restart_at);
    script +=
        "{\"t\":" + t + ",\"pointer\":\"up\"}\n{\"t\":" + t + ",\"click\":\"DebugRestart\"}\n";
  }
  auto input = test_support::TempPath(name + ".input.jsonl");
  std::ofstream(input) << script;
  auto trace = test_support::TempPath(name + ".trace.jsonl");
  auto r = test_support::RunGame(
      IRONSINK_BINARY, "--headless --dev-menu --autoplay --input " + input.string() + " --trace " +
                           trace.string() + " --seconds " + std::to_string(seconds));
  EXPECT_EQ(r.code, 0) << r.output;
  Played run;
  run.events = test_support::ReadTrace(trace);
  for (const Json& e : run.events)
    if (e["ev"] == "mode") run.modes.push_back({e["t"].get<double>(), e["mode"]});
  return run;
}

TEST(Restart, InEveryPhaseTheNewAttemptPlaysItsWholeHolePhase) {
  // One undisturbed attempt gives the moments of its phases.
  Played plain = Play("restart_plain", 0, 40);
  std::map<std::string, double> first;
  for (const Mode& m : plain.modes)
    first.try_emplace(m.mode, m.t);
  for (const char* mode : {"NONE", "CAMERABACK", "GENERATE", "CAMERAZOOM", "MOVE", "BATTLE"})
    ASSERT_TRUE(first.count(mode)) << "the bot's attempt never reached " << mode;
  const double countdown = first["NONE"] - first["HOLE"];
  ASSERT_GT(countdown, 14.0) << "the hole phase lasts its countdown";

  struct Phase {
    const char* name;
    double at;
  };
  const Phase phases[] = {
      {"time-up banner", (first["NONE"] + first["CAMERABACK"]) / 2},
      {"throwing", (first["GENERATE"] + first["CAMERAZOOM"]) / 2},
      {"lift", (first["CAMERAZOOM"] + first["MOVE"]) / 2},
      {"battle", first["BATTLE"] + 0.6},
  };
  for (const Phase& p : phases) {
    SCOPED_TRACE(p.name);
    Played run = Play(std::string("restart_") + p.name[0], p.at, p.at + countdown + 4);
    // The restart starts a hole phase; the next change of mode is its own time-up.
    std::vector<Mode> after;
    for (const Mode& m : run.modes)
      if (m.t >= p.at - 1e-6) after.push_back(m);
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(after[0].mode, "HOLE");
    EXPECT_EQ(after[1].mode, "NONE") << "at " << after[1].t;
    EXPECT_GE(after[1].t - after[0].t, countdown - 1.0) << "a whole countdown, after the drag";
    // Nothing the previous attempt asked for runs in the new one; the bot's own upgrade
    // presses in it hide the buttons half a second after each press.
    std::vector<double> presses;
    for (const Json& e : run.events) {
      const double t = e["t"].get<double>();
      if (t < p.at + 1e-6 || t > after[1].t) continue;
      if (e["ev"] == "click" &&
          e["node"].get<std::string>().find("/Hole/Button") != std::string::npos)
        presses.push_back(t);
      if (e["ev"] != "delayed") continue;
      if (e["method"] == "EraseUpGrade") {
        bool own = false;
        for (double press : presses)
          own = own || std::abs(t - press - 0.5) < 0.02;
        EXPECT_TRUE(own) << "hides the buttons with no press of this attempt: " << e.dump();
        continue;
      }
      EXPECT_EQ(e["method"], "EraseBlackScreen") << e.dump();
    }
  }
}

TEST(BattleBars, TheBossHitPointsAndTheBattleTimerShowOnlyFromTheBattleOn) {
  Played run = Play("battle_bars", 0, 30);
  double battle = -1;
  for (const Mode& m : run.modes)
    if (m.mode == "BATTLE" && battle < 0) battle = m.t;
  ASSERT_GT(battle, 0) << "the bot never reached the battle";
  for (const char* bar : {"/Battle/BossHp", "/Battle/Timer"}) {
    SCOPED_TRACE(bar);
    int shown = 0;
    for (const Json& e : run.events) {
      if (e["ev"] != "active" || !e["active"].get<bool>()) continue;
      const std::string node = e["node"];
      if (node.size() < std::strlen(bar) ||
          node.compare(node.size() - std::strlen(bar), std::string::npos, bar) != 0)
        continue;
      ++shown;
      EXPECT_GE(e["t"].get<double>(), battle - 1e-6) << "shown before the battle";
    }
    EXPECT_EQ(shown, 1);
  }
}

// The overlay's restart within the three seconds after a win: the stored win has already moved
// the profile on, but the restart replays the stage on screen, and the change to the next stage
// the win queued does not come after it.
class RestartAfterWin : public ::testing::Test, public ironsink_test::GameWorld {
 protected:
  RestartAfterWin() {
    runtime_.log().SetConsole(false);
    runtime_.Service<PlayerProfile>().UseStore(
        std::make_unique<engine::MemorySettings>(runtime_.log()));
  }
  std::vector<std::string> Started() {
    std::vector<std::string> out;
    for (const std::string& call : SdkCalls())
      if (call.rfind("level_started", 0) == 0) out.push_back(call);
    return out;
  }
  std::string Card() {
    return runtime_.scene()
        .Find("App/GameMain/GameView/GameUI/UI/CanvasFront/Size/StageHud/StageCard/Panel/Text")
        ->Get<engine::TextLabel>()
        ->text();
  }
  std::vector<std::string> DelayedSince(double t) {
    std::vector<std::string> out;
    for (const Json& e : Events("delayed"))
      if (e["t"].get<double>() >= t - 1e-6) out.push_back(e["method"]);
    return out;
  }
};

TEST_F(RestartAfterWin, ReplaysTheWonStageAndTheQueuedNextStageNeverComes) {
  Load();
  for (int i = 0; i < 60 && Started().empty(); ++i)
    Frames(1);
  ASSERT_EQ(Started(), (std::vector<std::string>{"level_started 0"}));
  Frames(30);
  GameView* view = Find<GameView>();
  auto* stage = Live(view->stage_controller_);
  const PlayerProfile& profile = runtime_.Service<PlayerProfile>();

  view->LevelClear();  // the win of the first stage, as the battle's end reports it
  ASSERT_EQ(profile.continue_stage(), 1);
  Seconds(1);
  const double restart_at = runtime_.time().since_start();
  Find<DebugUI>()->OnRestart();
  EXPECT_EQ(Started().back(), "level_started 0");
  EXPECT_EQ(view->current_stage_idx, 0);
  EXPECT_EQ(stage->current_stage_num_, 0);
  EXPECT_EQ(Card(), "STAGE 1");

  Seconds(4);  // past the moment the win's change of stage was due
  EXPECT_EQ(Started().size(), 2u) << Started().back();
  EXPECT_EQ(view->current_stage_idx, 0);
  for (const std::string& method : DelayedSince(restart_at)) {
    EXPECT_NE(method, "NextStage");
    EXPECT_NE(method, "FadeAcross");
  }
  EXPECT_EQ(profile.continue_stage(), 1) << "the stored progress stays";

  // A normal start, as the next launch makes, continues after the won stage.
  Find<GameMain>()->StartGame();
  EXPECT_EQ(Started().back(), "level_started 1");
  EXPECT_EQ(Card(), "STAGE 2");
}

}  // namespace
