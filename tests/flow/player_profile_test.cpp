// The player's profile in the game: where a normal start continues, what a won and a lost stage
// leave in it, the stage number and card, and the first-time drag hint.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/settings/memory_settings.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "flow/app.h"
#include "flow/game_view.h"
#include "flow/player_profile.h"
#include "hole/hole_controller.h"
#include "stage/coin_pay.h"
#include "stage/stage_controller.h"
#include "tests/flow/game_fixture.h"
#include "ui/stage_hud.h"
#include "util/number_text.h"

namespace {

using Values = engine::MemorySettings::Values;

constexpr const char* kSigns = "App/GameMain/GameView/GameUI/UI/CanvasFront/Size/StageHud/";
constexpr const char* kStageNumber =
    "App/GameMain/GameView/GameUI/UI/Canvas/Size/Hole/StageNumber/Text";
constexpr const char* kDragHint = "App/GameMain/GameView/GameUI/UI/Canvas/Size/Hole/DragHint";
constexpr const char* kCoins = "App/GameMain/GameView/GameUI/UI/Canvas/Size/Hole/Coins/Text";

// One launch of the game with the profile `saved` (what the previous launch left).
class Launch : public ironsink_test::GameWorld {
 public:
  // The store has to be in place before Load, since the start chooses its stage from the profile.
  // The constructor returns once the first stage has been reported, so a test begins inside a
  // running stage.
  explicit Launch(Values saved = {}) {
    runtime_.log().SetConsole(false);
    runtime_.Service<PlayerProfile>().UseStore(
        std::make_unique<engine::MemorySettings>(runtime_.log(), std::move(saved)));
    Load();
    StartedStages(1);
  }

  // Runs until `n` stages have been started in all (at most 10 s more).
  void StartedStages(std::size_t n) {
    // `n` is a total since the launch, not a number of further stages: after the constructor's 1,
    // the first win or loss waits for 2. At 60 frames a second 600 frames are the 10 s. The check
    // below asks for equality, so one start too many fails as well; a failure leaves this helper
    // but not the calling test.
    for (int i = 0; i < 600 && Started() < n; ++i)
      Frames(1);
    ASSERT_EQ(Started(), n) << "the game did not start stage number " << n;
  }
  // Counts in the whole trace so far, so clearing the trace would reset the total. The rfind with
  // position 0 is a prefix test, and its result adds 0 or 1.
  std::size_t Started() {
    std::size_t n = 0;
    for (const std::string& call : SdkCalls())
      n += call.rfind("level_started", 0) == 0;
    return n;
  }
  // The number in the result is the zero-based stage index; before any start the result is empty.
  std::string LastStarted() {
    std::string last;
    for (const std::string& call : SdkCalls())
      if (call.rfind("level_started", 0) == 0) last = call;
    return last;
  }

  PlayerProfile& profile() { return runtime_.Service<PlayerProfile>(); }
  // Returned by value, so the next Launch gets the progress as it stood at the call and later
  // changes in this game do not reach it.
  Values Saved() { return profile().store().Entries(); }
  GameView& view() { return *Find<GameView>(); }
  // A reference cannot report a missing node, so a wrong path throws and names itself instead of
  // crashing on null.
  engine::Node& Node(const std::string& path) {
    engine::Node* n = runtime_.scene().Find(path);
    if (!n) throw std::runtime_error("the game scene has no " + path);
    return *n;
  }
  std::string Text(const std::string& path) { return Node(path).Get<engine::TextLabel>()->text(); }
  // A hint switched on under a switched-off parent counts as not shown.
  bool HintShown() { return Node(kDragHint).active_in_hierarchy(); }
  engine::Animator& Card() {
    return *Node(std::string(kSigns) + "StageCard").Get<engine::Animator>();
  }
  // Looked up afresh on each call. The reference resolves to null once its target is destroyed, so
  // call this only while a stage stands.
  HoleController& Hole() { return *Live(Find<StageController>()->hole_controller_); }

  // A finger on the stage moved by `pixels` and lifted.
  void Touch(float pixels) {
    // Down, move and lift are three frames apart, so that each is handled in frames of its own.
    // Touch(4) goes from x 540 to 544, Touch(60) to 600.
    auto& input = runtime_.input();
    input.FeedPointerDown({540, 900});
    Frames(3);
    input.FeedPointerMove({540 + pixels, 900});
    Frames(3);
    input.FeedPointerUp();
    Frames(3);
  }
};

TEST(PlayerProfile, ANormalStartContinuesFromTheStoredStage) {
  struct Case {
    const char* what;
    Values saved;
    const char* started;
    const char* shown;
  };
  const Case cases[] = {
      {"a new profile", {}, "level_started 0", "STAGE 1"},
      {"the third stage", {{PlayerProfile::kContinueStageKey, 2}}, "level_started 2", "STAGE 3"},
      // A profile from before the count of stages won was kept counts its stage to continue
      // from as the stages won.
      {"past the last stage",
       {{PlayerProfile::kContinueStageKey, 10}},
       "level_started 0",
       "STAGE 11"},
      {"the third stage of the second round",
       {{PlayerProfile::kContinueStageKey, 12}, {PlayerProfile::kStagesWonKey, 12}},
       "level_started 2",
       "STAGE 13"},
      {"the third stage of the third round, continued as wrapped",
       {{PlayerProfile::kContinueStageKey, 2}, {PlayerProfile::kStagesWonKey, 22}},
       "level_started 2",
       "STAGE 23"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Launch game(c.saved);
    EXPECT_EQ(game.LastStarted(), c.started);
    EXPECT_EQ(game.Text(kStageNumber), c.shown);
    EXPECT_EQ(game.Text(std::string(kSigns) + "StageCard/Panel/Text"), c.shown);
  }
}

TEST(PlayerProfile, AWinStoresTheNextStageALossKeepsItAndTheNextLaunchContinues) {
  Launch game;
  // Starting the first stage stores nothing; only the win further down creates the entry.
  EXPECT_FALSE(game.profile().has_continue_stage());
  // The game's own settings, a different store from the profile: a win wipes these and must leave
  // the other alone.
  auto& settings = game.runtime_.settings();

  // No frame runs between the win and the checks, so progress is kept even if the player quits
  // before the next stage appears.
  game.view().LevelClear();
  EXPECT_EQ(game.profile().continue_stage(), 1) << "stored at the win, before the next stage";
  EXPECT_EQ(game.profile().highest_stage(), 1);
  game.StartedStages(2);
  EXPECT_EQ(game.LastStarted(), "level_started 1");
  EXPECT_EQ(game.Text(kStageNumber), "STAGE 2");

  // The stage's upgrades stay for its retry; the profile stays as it was.
  settings.SetInt("TimerLevel", 3);
  game.view().LevelFail();
  game.StartedStages(3);
  EXPECT_EQ(game.LastStarted(), "level_started 1");
  EXPECT_EQ(game.profile().continue_stage(), 1);
  // The default given here is 1, so a 3 can only be the stored upgrade.
  EXPECT_EQ(settings.GetInt("TimerLevel", 1), 3);

  game.view().LevelClear();
  EXPECT_FALSE(settings.HasKey("TimerLevel")) << "a win still wipes the stage's settings";
  EXPECT_EQ(game.profile().continue_stage(), 2) << "the game's wipe leaves the profile alone";

  // A second runtime built from the saved entries, next to the first one. The wins on stages 0 and
  // 1 left 2, which it must start with.
  Launch next(game.Saved());
  EXPECT_EQ(next.LastStarted(), "level_started 2");
  EXPECT_EQ(next.profile().highest_stage(), 2);
  EXPECT_EQ(next.Text(kStageNumber), "STAGE 3");
}

// Past the tenth stage the number goes on (STAGE 11, 12, ...) while the content, the stage
// view's index and the levels told to the publisher's SDK come round to the first stage; the
// strip on the card shows the place in the round. A loss counts nothing.
TEST(PlayerProfile, TheStageNumberCountsOnPastTheLastStageWhileTheContentComesRound) {
  Launch game({{PlayerProfile::kContinueStageKey, 9}, {PlayerProfile::kStagesWonKey, 9}});
  const std::string strip = std::string(kSigns) + "StageCard/Panel/Strip/Pip";
  auto current = [&](int pip) {
    return game.Node(strip + std::to_string(pip)).local_scale().x > 1.01f;
  };
  // The boss mark takes the look of the stage's own boss.
  StageHud& hud = *game.Find<StageHud>();
  ASSERT_EQ(hud.boss_looks_.size(), 10u);
  auto boss_look = [&] {
    return game.Node(std::string(kSigns) + "StageCard/Panel/BossMark")
        .Get<engine::Image>()
        ->color();
  };
  EXPECT_EQ(game.LastStarted(), "level_started 9");
  EXPECT_EQ(game.Text(kStageNumber), "STAGE 10");
  EXPECT_TRUE(current(9));
  EXPECT_FALSE(current(0));
  EXPECT_EQ(boss_look(), hud.boss_looks_[9]);

  game.view().LevelClear();
  EXPECT_EQ(game.profile().stages_won(), 10);
  EXPECT_EQ(game.SdkCalls().back(), "level_completed 9");
  game.StartedStages(2);
  EXPECT_EQ(game.LastStarted(), "level_started 0");
  EXPECT_EQ(game.view().current_stage_idx, 0);
  EXPECT_EQ(game.Text(kStageNumber), "STAGE 11");
  EXPECT_EQ(game.Text(std::string(kSigns) + "StageCard/Panel/Text"), "STAGE 11");
  EXPECT_TRUE(current(0));
  EXPECT_FALSE(current(9));
  EXPECT_EQ(boss_look(), hud.boss_looks_[0]);

  game.view().LevelFail();
  game.StartedStages(3);
  EXPECT_EQ(game.profile().stages_won(), 10);
  EXPECT_EQ(game.Text(kStageNumber), "STAGE 11");

  game.view().LevelClear();
  game.StartedStages(4);
  EXPECT_EQ(game.LastStarted(), "level_started 1");
  EXPECT_EQ(game.Text(kStageNumber), "STAGE 12");

  Launch next(game.Saved());
  EXPECT_EQ(next.LastStarted(), "level_started 1");
  EXPECT_EQ(next.Text(kStageNumber), "STAGE 12");
  next.profile().ForgetStage();
  EXPECT_FALSE(next.profile().store().HasKey(PlayerProfile::kStagesWonKey));
  EXPECT_EQ(next.profile().stages_won(), 0);
}

TEST(PlayerProfile, ADeveloperStageIsNoProgressAndShowsNoHint) {
  Launch game;
  game.Find<App>()->StartGameDevelopStage(3);
  game.Frames(2);
  EXPECT_EQ(game.Text(kStageNumber), "STAGE 4");
  EXPECT_FALSE(game.HintShown());
  game.view().LevelClear();
  EXPECT_FALSE(game.profile().has_continue_stage());
  EXPECT_EQ(game.profile().highest_stage(), 0);
  EXPECT_EQ(game.profile().stages_won(), 0);
}

// Each end of an attempt pays into the profile once, shows the new total on the HUD and is
// written to the trace; the total goes on to the next launch. A developer stage pays nothing.
TEST(PlayerProfile, WinsAndLossesPayCoinsThatTheHudShowsAndTheNextLaunchKeeps) {
  Launch game({{PlayerProfile::kCoinsKey, 1200}});
  EXPECT_EQ(game.Text(kCoins), "1,200");
  auto& stage = *game.Find<StageController>();
  stage.gross_weight_ = 100;
  stage.battle_blows_ = 4;
  const int win = coins::Won(stage.coins_, stage.BattleRecord());
  const int loss = coins::Lost(stage.coins_);
  ASSERT_GT(loss, 0);
  ASSERT_GT(win, loss) << "a win pays more than a loss";

  game.view().LevelClear();
  EXPECT_EQ(game.profile().coins(), 1200 + win);
  EXPECT_EQ(stage.coins_paid_, win) << "for the win card";
  game.StartedStages(2);
  EXPECT_EQ(game.Text(kCoins), number_text::Grouped(1200 + win));

  game.view().LevelFail();
  EXPECT_EQ(game.profile().coins(), 1200 + win + loss);
  const std::vector<engine::Json> paid = game.Events("coins");
  ASSERT_EQ(paid.size(), 2u);
  EXPECT_EQ(paid[0]["stage"], 0);
  EXPECT_EQ(paid[0]["paid"], win);
  EXPECT_EQ(paid[1]["stage"], 1);
  EXPECT_EQ(paid[1]["paid"], loss);
  EXPECT_EQ(paid[1]["total"], 1200 + win + loss);

  Launch next(game.Saved());
  EXPECT_EQ(next.profile().coins(), 1200 + win + loss);
  next.Find<App>()->StartGameDevelopStage(2);
  next.Frames(2);
  next.view().LevelClear();
  next.view().LevelFail();
  EXPECT_EQ(next.profile().coins(), 1200 + win + loss) << "a developer stage pays nothing";
  EXPECT_EQ(next.Find<StageController>()->coins_paid_, 0);
  EXPECT_TRUE(next.Events("coins").empty());
}

// The total never goes past the most the store keeps, and a pay below zero takes nothing.
TEST(PlayerProfile, TheCoinTotalStopsAtTheMostTheStoreKeeps) {
  Launch game;
  PlayerProfile& profile = game.profile();
  EXPECT_EQ(profile.AddCoins(5), 5);
  EXPECT_EQ(profile.AddCoins(-9), 5);
  profile.store().SetInt(PlayerProfile::kCoinsKey, PlayerProfile::kMaxCoins - 3);
  EXPECT_EQ(profile.AddCoins(10), PlayerProfile::kMaxCoins);
  EXPECT_EQ(profile.AddCoins(1), PlayerProfile::kMaxCoins);
  EXPECT_EQ(profile.store().GetInt(PlayerProfile::kCoinsKey), PlayerProfile::kMaxCoins);
}

TEST(PlayerProfile, TheCountOfStagesWonStopsAtTheMostTheStoreKeeps) {
  Launch game;
  PlayerProfile& profile = game.profile();
  profile.store().SetInt(PlayerProfile::kStagesWonKey, PlayerProfile::kMaxStagesWon - 1);
  profile.StageWon(3);
  EXPECT_EQ(profile.stages_won(), PlayerProfile::kMaxStagesWon);
  profile.StageWon(4);
  EXPECT_EQ(profile.stages_won(), PlayerProfile::kMaxStagesWon);
  EXPECT_EQ(profile.continue_stage(), 5);
}

TEST(PlayerProfile, TheDragHintShowsOnANewProfileUntilTheFirstRealDrag) {
  Launch game;
  ASSERT_TRUE(game.HintShown());
  auto* hand = game.Node(kDragHint).Get<engine::Animator>();
  EXPECT_TRUE(hand->IsInState(0, "Wait")) << "the hand waits for the stage card to go";
  // Long enough for the stage card to be gone, so the hand has moved from "Wait" to its loop.
  game.Seconds(5);
  EXPECT_TRUE(game.HintShown());
  EXPECT_TRUE(hand->IsInState(0, "Drag")) << "it loops until the player drags";

  // A touch that moves less than a real drag starts nothing and leaves the hint.
  game.Touch(4);
  // The length a drag needs lies between the 4 pixels tried here and the 60 below. Countdown, hint
  // and stored flag must change together or not at all.
  EXPECT_FALSE(game.Hole().isstart_);
  EXPECT_TRUE(game.HintShown());
  EXPECT_FALSE(game.profile().drag_hint_seen());

  // The drag that starts the countdown takes it away, for good.
  game.Touch(60);
  EXPECT_TRUE(game.Hole().isstart_);
  EXPECT_FALSE(game.HintShown());
  EXPECT_TRUE(game.profile().drag_hint_seen());

  game.view().LevelFail();
  game.StartedStages(2);
  EXPECT_FALSE(game.HintShown()) << "not on the retry";

  // The flag travels in the saved entries, so a new launch knows of the drag although its own
  // player has not touched anything.
  Launch next(game.Saved());
  EXPECT_FALSE(next.HintShown()) << "not on the next launch";

  // A launch that never dragged shows it again.
  Launch undragged;
  // Showing the hint is not enough to mark it as seen; the drag is what stores the flag.
  Launch again(undragged.Saved());
  EXPECT_TRUE(again.HintShown());
}

TEST(PlayerProfile, TheStageCardPlaysAtEveryStartAndTheNumberOnlyInTheHolePhase) {
  Launch game;
  EXPECT_TRUE(game.Card().IsInState(0, "Show"));
  game.Seconds(1.6);
  EXPECT_TRUE(game.Card().IsInState(0, "Hidden")) << "the card goes after its clip";
  // The card is hidden by scaling its panel to zero, so its active state would not tell whether it
  // is gone.
  EXPECT_FLOAT_EQ(game.Node(std::string(kSigns) + "StageCard/Panel").local_scale().x, 0);

  EXPECT_TRUE(game.Node(kStageNumber).active_in_hierarchy());
  // Moving to the battle must hide the number; the loss that follows starts the stage again and
  // has to bring it back.
  game.view().ArrivalUI("Battle");
  EXPECT_FALSE(game.Node(kStageNumber).active_in_hierarchy());

  game.view().LevelFail();
  game.StartedStages(2);
  EXPECT_TRUE(game.Card().IsInState(0, "Show")) << "again on the retry";
  EXPECT_TRUE(game.Node(kStageNumber).active_in_hierarchy());
}

}  // namespace

// A store from elsewhere (the browser's storage) is checked as the file is: a stage below the
// first gives one warning naming the store, leaves the store as it is and starts from memory.
TEST(PlayerProfile, AStoreHoldingNoStageIsLeftAsItIsAndTheProfileStartsFresh) {
  struct Case {
    const char* what;
    Values values;
    // Whether Checked must hand back the very store it was given rather than a replacement.
    bool kept;
  };
  // Both stage keys are checked: in the last case a valid continue stage of 1 does not save a
  // store whose highest stage is -3. Missing keys are fine, as the new profile shows.
  const Case cases[] = {
      {"a stage to continue from", {{PlayerProfile::kContinueStageKey, 2}}, true},
      {"a new profile", {}, true},
      {"a continue stage below the first", {{PlayerProfile::kContinueStageKey, -1}}, false},
      {"a highest stage below the first",
       {{PlayerProfile::kContinueStageKey, 1}, {PlayerProfile::kHighestStageKey, -3}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Log log;
    log.SetConsole(false);
    std::vector<std::string> warnings;
    log.AddSink([&](engine::LogLevel level, const std::string& line) {
      if (level == engine::LogLevel::kWarning) warnings.push_back(line);
    });
    auto given = std::make_unique<engine::MemorySettings>(log, c.values);
    // Noted before the move, which leaves `given` null, and used only to compare addresses.
    engine::StoredSettings* given_at = given.get();
    std::unique_ptr<engine::StoredSettings> used =
        PlayerProfile::Checked(std::move(given), "the page's storage", log);
    if (c.kept) {
      EXPECT_EQ(used.get(), given_at);
      EXPECT_TRUE(warnings.empty());
      // An accepted store ends its case here; the checks below are for a refused one.
      continue;
    }
    ASSERT_NE(used.get(), given_at);
    // Nothing is carried over from the refused store, not even the valid continue stage of the
    // last case.
    EXPECT_TRUE(used->Entries().empty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("profile: the page's storage holds"), std::string::npos)
        << warnings[0];
    EXPECT_NE(warnings[0].find("which is no stage"), std::string::npos) << warnings[0];
  }
}

// A coin count or a count of stages won below zero is read, and stored, as none, with one
// warning; the rest of the profile stays in use.
TEST(PlayerProfile, ACoinCountBelowZeroIsReadAsNoneWithOneWarning) {
  engine::Log log;
  log.SetConsole(false);
  std::vector<std::string> warnings;
  log.AddSink([&](engine::LogLevel level, const std::string& line) {
    if (level != engine::LogLevel::kInfo) warnings.push_back(line);
  });
  for (const char* key : {PlayerProfile::kCoinsKey, PlayerProfile::kStagesWonKey}) {
    SCOPED_TRACE(key);
    warnings.clear();
    for (int stored : {0, 3, std::numeric_limits<int>::max()}) {
      auto used = PlayerProfile::Checked(
          std::make_unique<engine::MemorySettings>(log, Values{{key, stored}}),
          "the page's storage", log);
      EXPECT_EQ(used->GetInt(key), stored);
    }
    EXPECT_TRUE(warnings.empty());

    for (int stored : {-1, std::numeric_limits<int>::min()}) {
      SCOPED_TRACE(stored);
      warnings.clear();
      auto given = std::make_unique<engine::MemorySettings>(
          log, Values{{PlayerProfile::kContinueStageKey, 4}, {key, stored}});
      engine::StoredSettings* given_at = given.get();
      auto used = PlayerProfile::Checked(std::move(given), "the page's storage", log);
      EXPECT_EQ(used.get(), given_at) << "the progress is kept";
      EXPECT_EQ(used->GetInt(PlayerProfile::kContinueStageKey), 4);
      EXPECT_EQ(used->GetInt(key), 0);
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_NE(warnings[0].find(std::string("profile: the page's storage holds ") + key + " " +
                                 std::to_string(stored)),
                std::string::npos)
          << warnings[0];
    }
  }
}
