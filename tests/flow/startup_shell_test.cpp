// The start-up machine and the application shell on the game scene.
#include <string>
#include <vector>

#include "flow/app.h"
#include "flow/game_main.h"
#include "flow/startup.h"
#include "tests/flow/game_fixture.h"
#include "ui/dev_top.h"

namespace {

using State = Startup::STATE;

// These tests step the start-up machine a frame at a time and then send command words to the
// application shell, judging both by the trace and by which child of the shell is active. The
// machine starts the game through the shell, so the shell tests first run six frames to get past
// READY. Shows demands that the named child is active and all its siblings are not, so a screen
// left on beneath the new one fails it.
class StartupShellTest : public ironsink_test::GameFixture {
 protected:
  bool Shows(const std::string& child) {
    engine::Node& shell = Find<App>()->node();
    bool only = true;
    for (std::size_t i = 0; i < shell.child_count(); ++i)
      only = only && shell.child(i)->active_self() == (shell.child(i)->name() == child);
    return only;
  }
};

TEST_F(StartupShellTest, TheMachineStepsOneStateAFrameWhetherReadyComesLaterOrInsideInitialise) {
  struct Case {
    bool ready_inside;
    std::vector<State> after_frame;  // the state after frames 1, 2, ...
  };
  // With ready arriving later the machine spends one frame in START_PS_WAIT and reaches READY on
  // frame 5. With ready inside initialise it skips that state and arrives on frame 4; the repeated
  // READY checks that it then stays there.
  const Case cases[] = {
      {false,
       {State::LOAD_DATA, State::START_PS, State::START_PS_WAIT, State::START_GAME, State::READY}},
      {true, {State::LOAD_DATA, State::START_PS, State::START_GAME, State::READY, State::READY}},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh world, because the ready setting has to be in place before the scene
    // loads and the machine takes its first step.
    ironsink_test::GameWorld f;
    engine::PublisherSdk::Instance(f.runtime_).SetReadyInsideInitialise(c.ready_inside);
    f.Load();
    Startup* startup = f.Find<Startup>();
    EXPECT_EQ(startup->current_state_, State::NONE);
    // The creation handler fixed portrait at 60 frames a second.
    EXPECT_EQ(f.runtime_.Service<engine::Screen>().orientation(),
              engine::ScreenOrientation::kPortrait);
    EXPECT_EQ(f.runtime_.time().target_frame_rate(), 60);
    for (std::size_t i = 0; i < c.after_frame.size(); ++i) {
      f.Frames(1);
      EXPECT_EQ(startup->current_state_, c.after_frame[i])
          << "frame " << i + 1 << (c.ready_inside ? " (ready inside)" : "");
      // The game starts in the frame that steps START_GAME, not before.
      EXPECT_EQ(!f.Events("game_mode").empty(), c.after_frame[i] == State::READY);
    }
    // Both paths give the same publisher calls in the same order, and the extra frame in READY
    // does not start the level a second time.
    EXPECT_EQ(f.SdkCalls(), (std::vector<std::string>{"init", "ready", "level_started 0"}));
  }
}

TEST_F(StartupShellTest, WithoutItsShellTheMachineLogsWhatIsMissingAndStartsNothing) {
  Load();
  Startup* startup = Find<Startup>();
  // The reference is dropped after loading but before the first frame, so the machine still walks
  // through to READY and meets the missing shell only when it should start the game.
  startup->app_.reset();
  Frames(6);
  EXPECT_EQ(startup->current_state_, State::READY);
  EXPECT_TRUE(Events("game_mode").empty());
  bool told = false;
  for (const auto& e : Events("log"))
    told = told || e["msg"].get<std::string>().find("startup: no shell to start") == 0;
  EXPECT_TRUE(told);
}

TEST_F(StartupShellTest, TheShellActsOnItsCommandWordsAndIgnoresTheRest) {
  Load();
  Frames(6);
  App* app = Find<App>();
  ASSERT_TRUE(Shows("GameMain"));
  ClearTrace();
  // Each callback has its own list of words: "stage_dev" counts only from the menu, while
  // "restart" and "devtop" count only from the game. Matching is case-sensitive, so "Start" is
  // ignored by both.
  for (const char* ignored : {"Start", "bogus", "", "stage_dev"})
    app->CallbackGameStage(ignored, 1);
  for (const char* ignored : {"Start", "restart", "devtop"})
    app->CallbackDevTop(ignored, 1);
  EXPECT_TRUE(Events("sdk").empty());
  EXPECT_TRUE(Shows("GameMain"));

  app->CallbackGameStage("devtop", 0);
  EXPECT_TRUE(Shows("DevTop"));
  // "start" from the menu is a normal game whatever the integer.
  app->CallbackDevTop("start", 42);
  EXPECT_TRUE(Shows("GameMain"));
  EXPECT_EQ(SdkCalls(), (std::vector<std::string>{"level_started 0"}));

  app->CallbackDevTop("stage_dev", 3);
  EXPECT_TRUE(Shows("GameMain"));
  EXPECT_EQ(Events("game_mode").back()["word"], "play");
  // The restart words all repeat the last start: here the developer one.
  for (const char* word : {"restart", "clear", "gameover"})
    app->CallbackGameStage(word, 0);
  // One start from the menu, one developer start and three restarts make five; opening the menu
  // adds none.
  EXPECT_EQ(Events("game_mode").size(), 5u);
  EXPECT_EQ(Events("game_mode").back()["word"], "play");
  // The only report is still that of the normal start, since neither the developer start nor its
  // restarts notify the publisher.
  EXPECT_EQ(SdkCalls(), (std::vector<std::string>{"level_started 0"}));

  app->CallbackGameStage("start", 9);
  EXPECT_EQ(Events("game_mode").back()["word"], "home");
  // Asking for a screen that does not exist returns null, and afterwards no child of the shell is
  // left active.
  EXPECT_EQ(app->VisibleChildByName("NoSuchScreen"), nullptr);
  engine::Node& shell = app->node();
  for (std::size_t i = 0; i < shell.child_count(); ++i)
    EXPECT_FALSE(shell.child(i)->active_self());
}

TEST_F(StartupShellTest, ShowingTheMenuHandsItTheGameMainObject) {
  Load();
  Frames(6);
  App* app = Find<App>();
  app->StartDevTop();
  ASSERT_TRUE(Shows("DevTop"));
  auto* menu = app->node().Find("DevTop")->Get<DevTop>();
  // GameMain is inactive while the menu is shown, so the menu holds a reference to a hidden
  // object, and the lookup by name has to find inactive children too.
  EXPECT_EQ(menu->game_main_, app->node().Find("GameMain")->Get<GameMain>());
}

}  // namespace
