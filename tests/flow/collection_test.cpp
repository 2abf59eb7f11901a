// The collection: buying (the coins and the item stored together, even across a kill), what the
// profile's collection reads as when it is out of range, and the screen in the game (the game
// held while it is open, the look worn on the stage).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/core/project_settings.h"
#include "engine/effects/mesh_renderer.h"
#include "engine/mesh/model.h"
#include "engine/settings/memory_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "flow/collection_catalog.h"
#include "flow/game_view.h"
#include "flow/player_profile.h"
#include "flow/worn_look.h"
#include "stage/stage_controller.h"
#include "tests/flow/game_fixture.h"
#include "tests/support/game_process.h"
#include "ui/collection_screen.h"
#include "ui/pause_menu.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Values = engine::MemorySettings::Values;

// A small collection: a free skin and outfit, then one of each priced.
constexpr const char* kSmallCatalogText = R"({"items": [
  {"id": "plain_hole", "code": 1, "kind": "skin", "name": "PLAIN", "price": 0, "model": "m/a"},
  {"id": "red_hole", "code": 2, "kind": "skin", "name": "RED", "price": 50, "model": "m/b"},
  {"id": "no_outfit", "code": 10, "kind": "outfit", "name": "NONE", "price": 0, "pieces": []},
  {"id": "gloves", "code": 11, "kind": "outfit", "name": "GLOVES", "price": 80,
   "pieces": [{"bone": "hand_r", "model": "m/g.glb"}]}]})";

// The codes matter to the tests below: 1 and 2 are skins, 10 and 11 outfits, and a profile's Skin
// and Outfit values refer to them.
std::shared_ptr<CollectionCatalog> SmallCatalog() {
  return CollectionCatalog::Parse(kSmallCatalogText, "small.json");
}

// A profile over a store that lives in memory, seeded with the given values, so a test can start
// from a state the game itself would not save.
struct ProfileInMemory {
  explicit ProfileInMemory(Values values = {})
      : profile(std::make_unique<engine::MemorySettings>(log, std::move(values))) {}
  // Declared before the profile, since members are built in this order and the store is
  // constructed with the log; the reverse order would hand it a log not built yet.
  engine::Log log;
  PlayerProfile profile;
};

// Each case starts from a fresh profile holding nothing but coins and tries to buy a 50-coin skin.
// The results, the balance and the exact writes to the store are all compared, so 120 coins must
// end at 70 however often the buyer taps.
TEST(CollectionPurchase, BuyingChargesOnceWhenTheCoinsReachAndNeverWhenTheyFallShort) {
  struct Case {
    const char* what;
    int coins;
    // Counts all the calls to Buy: the first must return `first`, and the others must return
    // anything but kBought.
    int taps;
    PlayerProfile::Purchase first;
    int coins_left;
    bool owned;
  };
  const Case cases[] = {
      {"coins to spare", 120, 1, PlayerProfile::Purchase::kBought, 70, true},
      {"the exact price", 50, 1, PlayerProfile::Purchase::kBought, 0, true},
      {"a double tap charges once", 120, 2, PlayerProfile::Purchase::kBought, 70, true},
      {"one coin short", 49, 3, PlayerProfile::Purchase::kShort, 49, false},
      {"no coins", 0, 1, PlayerProfile::Purchase::kShort, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProfileInMemory p({{PlayerProfile::kCoinsKey, c.coins}});
    std::vector<std::string> writes;
    // Set once the profile is built, so the list holds only what the purchases write, as the
    // operation and the key, for example "set Coins".
    p.profile.store().SetWriteListener(
        [&writes](const std::string& op, const std::string& key, const auto&) {
          writes.push_back(op + " " + key);
        });
    // The last argument is the item's code, which a purchase stores under the skin key: buying
    // also puts the item on.
    EXPECT_EQ(p.profile.Buy("red_hole", 50, PlayerProfile::kSkinKey, 2), c.first);
    // Starts at 1 because the first tap is already made; a case with a single tap skips the loop.
    for (int i = 1; i < c.taps; ++i)
      EXPECT_NE(p.profile.Buy("red_hole", 50, PlayerProfile::kSkinKey, 2),
                PlayerProfile::Purchase::kBought);
    EXPECT_EQ(p.profile.coins(), c.coins_left);
    EXPECT_EQ(p.profile.owns("red_hole"), c.owned);
    // A refused purchase leaves the skin key unwritten, and a key that was never written reads as
    // 0.
    EXPECT_EQ(p.profile.chosen(PlayerProfile::kSkinKey), c.owned ? 2 : 0);
    // ElementsAre fixes both the order and the number of writes. In the double tap case a second
    // tap that wrote anything, even the same values again, would make the list longer than three
    // and fail.
    if (c.owned) {
      EXPECT_THAT(writes, ::testing::ElementsAre("set Coins", "set Owned.red_hole", "set Skin"));
    } else {
      EXPECT_TRUE(writes.empty());
    }
  }
}

// The same profile is read in two ways: ReadWornLook gives the look to show, falling back to the
// free item of a kind, and CollectionProblems describes the faults in a line for the log.
TEST(CollectionPurchase, AProfileOutOfRangeReadsAsTheNearestSoundLookAndSaysWhatIsWrong) {
  const auto catalog = SmallCatalog();
  struct Case {
    const char* what;
    Values values;
    const char* skin;
    const char* outfit;
    std::vector<std::string> problems;  // each in the one line; none: an empty line
  };
  // One fault can bring on another. Owned.red_hole holding 7 does not count as owned, so Skin 2 is
  // refused as well and both are reported. Code 11 does exist in the small catalog, but as an
  // outfit, so as a skin it is refused.
  const Case cases[] = {
      {"a new profile", {}, "plain_hole", "no_outfit", {}},
      {"an item bought and worn",
       {{"Owned.red_hole", 1}, {"Skin", 2}, {"Outfit", 10}},
       "red_hole",
       "no_outfit",
       {}},
      {"an unknown item",
       {{"Owned.red_hole", 1}, {"Owned.golden_yacht", 1}, {"Skin", 2}},
       "red_hole",
       "no_outfit",
       {"an unknown item Owned.golden_yacht"}},
      {"an item marked with something else than 1",
       {{"Owned.red_hole", 7}, {"Skin", 2}},
       "plain_hole",
       "no_outfit",
       {"Owned.red_hole holding 7", "Skin 2 (red_hole), which is not owned"}},
      {"a chosen item not owned",
       {{"Outfit", 11}},
       "plain_hole",
       "no_outfit",
       {"Outfit 11 (gloves), which is not owned"}},
      {"a code that names no item of its kind",
       {{"Skin", 11}, {"Outfit", -4}},
       "plain_hole",
       "no_outfit",
       {"Skin 11, which is no skin", "Outfit -4, which is no outfit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProfileInMemory p(c.values);
    const WornLook worn = ReadWornLook(p.profile, *catalog);
    EXPECT_EQ(worn.skin->id, c.skin);
    EXPECT_EQ(worn.outfit->id, c.outfit);
    const std::string line = CollectionProblems(p.profile, *catalog);
    if (c.problems.empty()) {
      EXPECT_EQ(line, "");
    }
    // Only parts of the line are matched, so the order of the problems and the words that join
    // them are left free.
    for (const std::string& problem : c.problems)
      EXPECT_THAT(line, HasSubstr(problem));
    // The store must still equal the seeded values: falling back to the free look is a matter of
    // reading, and the odd values stay in the player's profile.
    EXPECT_EQ(p.profile.store().Entries(), c.values) << "nothing is written back";
  }
}

// Two checks in one: malformed texts must be refused with a message that points at the faulty
// field, and then the collection in the game's own assets must load and rise in price within each
// kind.
TEST(CollectionCatalogContent, FaultsNameTheFieldAndTheShippedListGrowsInPrice) {
  struct Case {
    const char* what;
    std::string text;
    // A part of the expected message. Positions count from zero, so items[1] is the second item,
    // the one that clashes with the first.
    const char* message;
  };
  const Case cases[] = {
      {"a second item with the same id",
       R"({"items": [{"id": "a", "code": 1, "kind": "skin", "name": "A", "price": 0, "model": "m"},
          {"id": "a", "code": 2, "kind": "outfit", "name": "B", "price": 0, "pieces": []}]})",
       "items[1].id"},
      {"a code used twice",
       R"({"items": [{"id": "a", "code": 1, "kind": "skin", "name": "A", "price": 0, "model": "m"},
          {"id": "b", "code": 1, "kind": "outfit", "name": "B", "price": 0, "pieces": []}]})",
       "items[1].code"},
      {"no free outfit",
       R"({"items": [{"id": "a", "code": 1, "kind": "skin", "name": "A", "price": 0, "model": "m"}]})",
       "no outfit priced 0"},
      {"a price below zero",
       R"({"items": [{"id": "a", "code": 1, "kind": "skin", "name": "A", "price": -1, "model": "m"}]})",
       "items[0].price"},
      {"an icon that is no path",
       R"({"items": [{"id": "a", "code": 1, "kind": "skin", "name": "A", "price": 0, "icon": 7,
          "model": "m"}]})",
       "items[0].icon"},
      {"an icon outside the assets",
       R"({"items": [{"id": "a", "code": 1, "kind": "skin", "name": "A", "price": 0,
          "icon": "../secret", "model": "m"}]})",
       "items[0].icon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only AssetError counts as a refusal; an exception of another type leaves the test body and
    // fails the test. ADD_FAILURE does not stop the loop, so the remaining cases still run.
    try {
      CollectionCatalog::Parse(c.text, "c.json");
      ADD_FAILURE() << "accepted";
    } catch (const engine::AssetError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }

  ironsink_test::GameWorld world;
  const auto shipped = world.runtime_.assets().Load<CollectionCatalog>(CollectionCatalog::kAsset);
  int priced = 0;
  for (auto kind : {CollectionItem::Kind::kSkin, CollectionItem::Kind::kOutfit}) {
    // Starts below zero so that the free item passes the strict comparison, and starts again for
    // the second kind. Two items of one kind at the same price fail, two free ones included, as 0
    // is not above 0.
    int last = -1;
    for (const CollectionItem& item : shipped->items()) {
      if (item.kind != kind) continue;
      EXPECT_GT(item.price, last) << item.id << ": each price above the one before";
      last = item.price;
      // The comparison adds 1 for an item that costs something and 0 for a free one.
      priced += item.price > 0;
    }
  }
  EXPECT_GE(priced, 12);
}

// An icon names an image asset: the collection that names one missing says which, and where
// it would come from; one whose icons are all there loads.
TEST(CollectionCatalogContent, AnIconThatIsNoImageIsRefusedByName) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder. Ids are reused, so whatever an earlier run left under this name is removed first.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("collection_icons_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "collection");
  std::filesystem::create_directories(dir / "ui");
  // The content is not a real picture, and the collection must load all the same: an icon needs
  // its file to be there, not to be decoded.
  std::ofstream(dir / "ui" / "here.png") << "a picture";
  // Rewrites the whole collection, varying only the second item's icon. The stream is a temporary,
  // so the file is flushed and closed when the statement ends, before the collection is read.
  auto write = [&](const char* icon) {
    std::ofstream(dir / "collection" / "items.json")
        << R"({"items": [{"id": "a", "code": 1, "kind": "skin", "name": "A", "price": 0,
                          "icon": "ui/here", "model": "m"},
                         {"id": "b", "code": 2, "kind": "outfit", "name": "B", "price": 0,
                          "icon": ")"
        << icon << R"(", "pieces": []}]})";
  };
  engine::ProjectSettings project;
  engine::Log log;
  log.SetConsole(false);
  engine::Assets assets(dir, project, log);
  write("ui/here");
  EXPECT_EQ(CollectionCatalog::FromAsset(assets, CollectionCatalog::kAsset)->items()[1].icon,
            "ui/here");
  // The same asset is now read a second time, so this call must see the rewritten file and not the
  // result of the first.
  write("ui/nothing");
  try {
    CollectionCatalog::FromAsset(assets, CollectionCatalog::kAsset);
    ADD_FAILURE() << "accepted";
  } catch (const engine::AssetError& e) {
    EXPECT_THAT(e.what(), HasSubstr("item \"b\": no image asset \"ui/nothing\""));
  }
  std::filesystem::remove_all(dir);
}

// A buyer killed at random points: every purchase reaches the file whole or not at all. The
// child buys item after item at one coin each from a million; after each kill the coins and the
// items kept must add up. A purchase written as two writes would, killed between them, lose a
// coin with no item for it.
TEST(CollectionPurchase, AKillDuringPurchasesLosesNeitherCoinsNorItems) {
  // One file serves all the rounds, so purchases add up from kill to kill and a fault left by one
  // round would still show in the next.
  const fs::path folder = test_support::TempPath("collection_kill");
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path file = folder / PlayerProfile::kFileName;
  constexpr int kStart = 1'000'000;
  {
    // The seeding profile lives only in this block, so it is gone before the first child opens the
    // file.
    engine::Log quiet;
    quiet.SetConsole(false);
    PlayerProfile profile(PlayerProfile::OpenFile(file, quiet));
    profile.AddCoins(kStart);
  }
  // The fixed seed repeats the same series of delays in each run; where in a purchase a kill falls
  // still depends on the machine's timing.
  std::mt19937 random(27);
  int landed = 0;
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round));
    // Through this pipe the child reports the number of each purchase after Buy has returned,
    // which tells the parent what must have been kept.
    int ack[2];
    ASSERT_EQ(pipe(ack), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ack[0]);
      engine::Log quiet;
      quiet.SetConsole(false);
      PlayerProfile profile(PlayerProfile::OpenFile(file, quiet));
      // At one coin each, the coins spent equal the items bought, so a new child goes on where the
      // last was killed: with 999,750 coins left it starts at item250, stored with code 251. The
      // loop has no end of its own; the child runs until it is killed or a step fails.
      for (int i = kStart - profile.coins();; ++i) {
        if (profile.Buy("item" + std::to_string(i), 1, PlayerProfile::kSkinKey, i + 1) !=
            PlayerProfile::Purchase::kBought)
          _exit(2);
        // An int is far below the size up to which pipe writes are atomic, so the parent never
        // reads half a number. _exit ends the child without running the exit handlers and the rest
        // of the test program it inherited from the parent.
        if (write(ack[1], &i, sizeof i) != sizeof i) _exit(1);
      }
    }
    // The parent must give up its own writing end. While it stays open the pipe never reports its
    // end, and the read loop below would wait forever.
    close(ack[1]);
    // Waits between 5 and just under 35 milliseconds, so that kills fall both early and late in
    // the child's work.
    std::this_thread::sleep_for(std::chrono::microseconds(5'000 + random() % 30'000));
    kill(child, SIGKILL);
    int status = 0;
    // Returns once the child is gone, so nothing writes to the file while it is checked, and no
    // zombie process is left behind.
    waitpid(child, &status, 0);
    // What the child wrote stays in the pipe after its death. The loop keeps the last number, or
    // -1 when the kill came before the first report of this round.
    int last = -1, value;
    while (read(ack[0], &value, sizeof value) == sizeof value)
      last = value;
    close(ack[0]);

    engine::Log log;
    log.SetConsole(false);
    std::vector<std::string> warnings;
    // A log line of any level but info raised while opening the file is kept, so a file that opens
    // with a complaint fails the round.
    log.AddSink([&warnings](engine::LogLevel level, const std::string& line) {
      if (level != engine::LogLevel::kInfo) warnings.push_back(line);
    });
    PlayerProfile profile(PlayerProfile::OpenFile(file, log));
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    const std::vector<std::string> owned = profile.owned_ids();
    const int bought = static_cast<int>(owned.size());
    EXPECT_EQ(profile.coins(), kStart - bought) << "every coin spent has its item";
    // The item numbered i has code i + 1, so the code worn equals the number of items: after
    // item249 it is 250. With nothing bought both are 0.
    EXPECT_EQ(profile.chosen(PlayerProfile::kSkinKey), bought) << "the last bought is worn";
    for (int i = 0; i < bought; ++i)
      EXPECT_TRUE(profile.owns("item" + std::to_string(i)));
    if (last >= 0) {
      // May be greater than last + 1, because a kill can fall after a purchase is stored but
      // before it is reported. It must not be smaller.
      EXPECT_GE(bought, last + 1) << "an acknowledged purchase is kept";
      ++landed;
    }
  }
  // Guards the test itself: if most children died before their first purchase, the checks above
  // would hold without proving anything.
  EXPECT_GT(landed, 10) << "too few kills landed after a purchase";
  fs::remove_all(folder);
}

constexpr const char* kCollectionScreenPath = "Collection/Canvas/Screen";
constexpr const char* kCollectionHoleVisual =
    "App/GameMain/GameView/StageController/Size/Center/Rot/Stage/Holes/HoleParent/Visual";

// The whole game started on a given saved profile and brought to the first running stage. The
// helpers look nodes up by path or reference on each call, because the stage's nodes are replaced
// when a new stage is built.
class CollectionGame : public ironsink_test::GameWorld {
 public:
  // The log sink and the store are set before Load, so the scene starts on the saved values and
  // warnings raised while it loads are caught too.
  explicit CollectionGame(Values saved) {
    runtime_.log().SetConsole(false);
    runtime_.log().AddSink([this](engine::LogLevel level, const std::string& line) {
      if (level != engine::LogLevel::kInfo) problems_.push_back(line);
    });
    runtime_.Service<PlayerProfile>().UseStore(
        std::make_unique<engine::MemorySettings>(runtime_.log(), std::move(saved)));
    Load();
    // Runs for at most 600 frames, ten seconds of game, until the first stage reports its start.
    for (int i = 0; i < 600 && Started() == 0; ++i)
      Frames(1);
    Seconds(1.5);  // past the black cover
  }
  // Counts the calls in the trace that begin with "level_started", whatever level number follows.
  // The count covers the whole trace, so clearing the trace would start it again from zero.
  std::size_t Started() {
    std::size_t n = 0;
    for (const std::string& call : SdkCalls())
      n += call.rfind("level_started", 0) == 0;
    return n;
  }
  PlayerProfile& profile() { return runtime_.Service<PlayerProfile>(); }
  CollectionScreen& screen() { return *Find<CollectionScreen>(); }
  // Throws on a wrong path, so the test ends with the path in its message instead of following a
  // null pointer.
  engine::Node& Node(const std::string& path) {
    engine::Node* n = runtime_.scene().Find(path);
    if (!n) throw std::runtime_error("the game scene has no " + path);
    return *n;
  }
  // The item's place in the shipped collection, which is what Tap takes; looking it up by id keeps
  // the tests valid when the list is reordered.
  std::size_t Index(const std::string& id) {
    const auto catalog = runtime_.assets().Load<CollectionCatalog>(CollectionCatalog::kAsset);
    for (std::size_t i = 0; i < catalog->items().size(); ++i)
      if (catalog->items()[i].id == id) return i;
    throw std::runtime_error("no item " + id);
  }
  engine::TextLabel& Price(const std::string& id) {
    return *Node(std::string(kCollectionScreenPath) + "/Panel/Grid/Tile." + id + "/Price")
                .Get<engine::TextLabel>();
  }
  // The model the battle's hole of the stage built last shows.
  std::shared_ptr<const engine::Model> BattleHoleModel() {
    // Null when no boss content is alive, which ends in the exception below, as does a boss
    // without the hole.
    engine::Node* boss = Live(Find<StageController>()->bosses);
    engine::Node* body = boss ? boss->Find("Holes_Battle/HoleParent/HoleBody") : nullptr;
    if (!body) throw std::runtime_error("the stage has no battle hole");
    return body->Get<engine::MeshRenderer>()->model();
  }
  // The outfit nodes hanging on the hero.
  std::vector<std::string> OutfitBones() {
    std::vector<std::string> bones;
    engine::Node* hero = Live(Find<StageController>()->player_);
    if (!hero) return bones;
    Collect(*hero, bones);
    return bones;
  }
  // Walks the whole tree below the node and lists each outfit piece with its parent, such as
  // "hand_r:Outfit.outfit_boxer". A node already asked to be destroyed may still hang there, so it
  // is not counted as worn.
  void Collect(engine::Node& node, std::vector<std::string>& bones) {
    for (std::size_t i = 0; i < node.child_count(); ++i) {
      engine::Node* child = node.child(i);
      if (child->name().rfind("Outfit.", 0) == 0 && !child->destroy_asked())
        bones.push_back(node.name() + ":" + child->name());
      Collect(*child, bones);
    }
  }
  // All log lines of other levels than info since construction, in order; tests check that it is
  // empty or holds exactly the warning they expect.
  std::vector<std::string> problems_;
};

// Follows one profile through a session: 100 coins, 40 after the skin, 440 after a gift and 360
// after the outfit. Most steps rely on the state the steps before them left.
TEST(CollectionScreenInGame, OpenHoldsTheGameBuysWearsAndClosingLetsItGoOn) {
  CollectionGame game({{PlayerProfile::kCoinsKey, 100}, {PlayerProfile::kDragHintSeenKey, 1}});
  EXPECT_TRUE(game.OutfitBones().empty()) << "the free outfit hangs nothing";
  // Models are compared as pointers, so these checks rely on the assets handing out the same
  // object for the same name.
  const auto classic = game.runtime_.assets().Load<engine::Model>("models/hole");
  EXPECT_EQ(game.Node(kCollectionHoleVisual).Get<engine::MeshRenderer>()->model(), classic);
  EXPECT_EQ(game.BattleHoleModel(), classic);

  // Every tile shows its item's picture.
  game.screen().Open();
  game.Frames(1);
  const CollectionCatalog& catalog =
      *game.runtime_.assets().Load<CollectionCatalog>(CollectionCatalog::kAsset);
  for (const CollectionItem& item : catalog.items()) {
    SCOPED_TRACE(item.id);
    engine::Node& icon =
        game.Node(std::string(kCollectionScreenPath) + "/Panel/Grid/Tile." + item.id + "/Icon");
    ASSERT_FALSE(item.icon.empty());
    EXPECT_TRUE(icon.active_in_hierarchy());
    // Stops here when there is no sprite, as the next line reads through it.
    ASSERT_TRUE(icon.Get<engine::Image>()->sprite_);
    EXPECT_EQ(icon.Get<engine::Image>()->sprite_->path, item.icon);
  }
  game.screen().Close();
  game.Frames(1);

  // Opened from the hole phase, before the first drag: the game is held.
  engine::Node& open_button =
      game.Node("App/GameMain/GameView/GameUI/UI/Canvas/Size/Hole/ButtonCollection");
  // This button shows until the hole is first dragged. It is checked again after the drag below,
  // where it must still be there.
  ASSERT_TRUE(open_button.active_in_hierarchy());
  game.screen().Open();
  game.Frames(1);
  EXPECT_TRUE(game.runtime_.paused());
  EXPECT_TRUE(game.Node(kCollectionScreenPath).active_in_hierarchy());
  // Compared exactly later on: while the game is held nothing is added to its time, so no rounding
  // comes in.
  const double held_at = game.runtime_.time().game_time();
  // The drag goes 360 pixels to the right and is spread over frames, so a stage that did listen
  // would have had time to react.
  game.runtime_.input().FeedPointerDown({540, 1500});  // a drag on the stage under the screen
  game.Frames(5);
  game.runtime_.input().FeedPointerMove({900, 1500});
  game.Frames(30);
  game.runtime_.input().FeedPointerUp();
  game.Frames(2);
  EXPECT_EQ(game.runtime_.time().game_time(), held_at) << "no game time passes";
  EXPECT_TRUE(open_button.active_in_hierarchy()) << "the hole took no drag";

  // 100 coins: the lava skin (60) is in reach, the champion outfit (350) is not, greyed.
  const CollectionScreen& screen = game.screen();
  EXPECT_EQ(game.Price("hole_lava").text(), "60 COINS");
  EXPECT_EQ(game.Price("hole_lava").color(), screen.price_color_);
  EXPECT_EQ(game.Price("outfit_champion").color(), screen.short_color_);
  game.screen().Tap(game.Index("outfit_champion"));
  EXPECT_EQ(game.profile().coins(), 100);
  EXPECT_FALSE(game.profile().owns("outfit_champion"));

  game.screen().Tap(game.Index("hole_lava"));
  game.screen().Tap(game.Index("hole_lava"));  // the double tap
  // No frame runs between the taps and the checks that follow, so the tap itself must update the
  // labels, the coin counter and both holes. The first tap takes 60 of the 100 coins; the second
  // finds the skin owned and takes nothing.
  EXPECT_EQ(game.profile().coins(), 40);
  EXPECT_EQ(game.Price("hole_lava").text(), "WORN");
  EXPECT_EQ(game.Price("outfit_boxer").color(), screen.short_color_) << "40 coins now";
  EXPECT_EQ(game.Node("App/GameMain/GameView/GameUI/UI/Canvas/Size/Hole/Coins/Text")
                .Get<engine::TextLabel>()
                ->text(),
            "40");
  const auto lava = game.runtime_.assets().Load<engine::Model>("models/hole_skins/lava");
  EXPECT_EQ(game.Node(kCollectionHoleVisual).Get<engine::MeshRenderer>()->model(), lava);
  EXPECT_EQ(game.BattleHoleModel(), lava) << "the battle's hole wears the skin too";

  // 40 and 400 make 440, and the outfit costs 80, which leaves the 360 checked further down.
  game.profile().AddCoins(400);
  game.screen().Tap(game.Index("outfit_boxer"));
  game.Frames(1);
  // One piece for each of five bones; the order in which the walk meets them is left free.
  EXPECT_THAT(game.OutfitBones(), ::testing::UnorderedElementsAre(
                                      "hand_r:Outfit.outfit_boxer", "hand_l:Outfit.outfit_boxer",
                                      "pelvis:Outfit.outfit_boxer", "thigh_r:Outfit.outfit_boxer",
                                      "thigh_l:Outfit.outfit_boxer"));
  game.screen().Tap(game.Index("outfit_plain"));
  game.Frames(1);
  EXPECT_TRUE(game.OutfitBones().empty()) << "the previous outfit comes off";
  game.screen().Tap(game.Index("outfit_boxer"));
  EXPECT_EQ(game.profile().coins(), 360) << "an owned outfit is worn again for nothing";

  // The pause menu opened and left over the collection leaves the game held.
  auto* pause = game.Find<PauseMenu>();
  // Both screens hold the same game, so leaving the menu must not release the hold the collection
  // still has on it.
  pause->OpenMenu();
  pause->Resume();
  game.Frames(2);
  EXPECT_TRUE(game.runtime_.paused()) << "the collection still shows";

  game.screen().Close();
  game.Frames(2);
  EXPECT_FALSE(game.runtime_.paused());
  EXPECT_GT(game.runtime_.time().game_time(), held_at);
  EXPECT_THAT(game.problems_, ::testing::IsEmpty());

  // The next stage is dressed the same.
  game.Find<GameView>()->LevelClear();
  for (int i = 0; i < 600 && game.Started() < 2; ++i)
    game.Frames(1);
  game.Frames(1);
  EXPECT_EQ(game.Node(kCollectionHoleVisual).Get<engine::MeshRenderer>()->model(), lava);
  EXPECT_EQ(game.BattleHoleModel(), lava) << "the next stage's boss content is dressed";
  EXPECT_EQ(game.OutfitBones().size(), 5u);
}

// The skin is owned and worn in the saved profile, so this covers dressing a stage as it is built,
// with no purchase involved.
TEST(CollectionScreenInGame, EveryStagesBattleHoleWearsTheSkinInItsOwnColours) {
  CollectionGame game({{PlayerProfile::kDragHintSeenKey, 1},
                       {"Owned.hole_galaxy", 1},
                       {PlayerProfile::kSkinKey, 6}});
  const auto galaxy = game.runtime_.assets().Load<engine::Model>("models/hole_skins/galaxy");
  // Taken from the controller's own list, so a stage added later is covered too. The check below
  // keeps the loop from passing on an empty or single-entry list.
  const int stages = static_cast<int>(game.Find<StageController>()->bosses_.size());
  ASSERT_GT(stages, 1);
  for (int stage = 0; stage < stages; ++stage) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    game.Find<GameView>()->StartDevelopStage(stage);
    game.Frames(1);
    EXPECT_EQ(game.BattleHoleModel(), galaxy);
    // The skin's parts show their colours as written only under a white material.
    engine::Node* boss = game.Live(game.Find<StageController>()->bosses);
    const engine::Color shown =
        boss->Find("Holes_Battle/HoleParent/HoleBody")->Get<engine::MeshRenderer>()->color();
    EXPECT_EQ(shown, (engine::Color{1, 1, 1, 1}));
  }
  EXPECT_THAT(game.problems_, ::testing::IsEmpty());
}

// The wait for the next stage is three seconds of game time. One second passes before the
// collection opens and 2.5 after it closes, 3.5 in all, while the ten seconds in between must not
// count: if they did, the second start would already have come while the screen was open.
TEST(CollectionScreenInGame, AStageWaitingAfterTheEndCardWaitsWhileTheCollectionIsOpen) {
  // Opened from the card of a win and of a loss, by the card's own button.
  const struct {
    const char* what;
    bool won;
    const char* button;
  } cases[] = {
      {"a win", true,
       "App/GameMain/GameView/GameUI/UI/Canvas/Size/Battle/Victory/ButtonCollection"},
      {"a loss", false, "App/GameMain/GameView/GameUI/UI/Canvas/Size/Battle/Lose/ButtonCollection"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CollectionGame game({{PlayerProfile::kDragHintSeenKey, 1}});
    GameView& view = *game.Find<GameView>();
    view.ArrivalUI("Battle");
    // The card is put up by hand instead of playing the battle to its end, so that its button is
    // there to be clicked.
    game.Node(c.won ? "App/GameMain/GameView/GameUI/UI/Canvas/Size/Battle/Victory"
                    : "App/GameMain/GameView/GameUI/UI/Canvas/Size/Battle/Lose")
        .SetActive(true);
    if (c.won)
      view.LevelClear();  // the next stage is due in three seconds
    else
      view.LevelFail();  // the retry, likewise
    game.Seconds(1);
    // Goes through the button and its listener, not through Open, so a card whose button is not
    // wired to the collection fails here.
    ASSERT_TRUE(game.Node(c.button).Get<engine::Button>()->Click());
    game.Frames(1);
    EXPECT_TRUE(game.screen().open());
    game.Seconds(10);
    EXPECT_EQ(game.Started(), 1u) << "the next attempt waits";
    game.screen().Close();
    game.Seconds(2.5);
    EXPECT_EQ(game.Started(), 2u);
  }
}

// The profile holds three faults at once: an unknown item, a skin that is not owned and an outfit
// code that names nothing. They must come as one log line, while the game starts in the free look.
TEST(CollectionScreenInGame, AProfileCollectionOutOfRangeIsWornAsTheFreeLookWithOneWarning) {
  CollectionGame game(
      {{"Owned.golden_yacht", 1}, {PlayerProfile::kSkinKey, 3}, {PlayerProfile::kOutfitKey, 999}});
  // Stops the test unless there is exactly one line, since the checks below read the first.
  ASSERT_EQ(game.problems_.size(), 1u);
  EXPECT_THAT(game.problems_[0], HasSubstr("profile: "));
  EXPECT_THAT(game.problems_[0], HasSubstr("Owned.golden_yacht"));
  EXPECT_THAT(game.problems_[0], HasSubstr("Skin 3 (hole_lava), which is not owned"));
  EXPECT_THAT(game.problems_[0], HasSubstr("Outfit 999"));
  EXPECT_EQ(game.Node(kCollectionHoleVisual).Get<engine::MeshRenderer>()->model(),
            game.runtime_.assets().Load<engine::Model>("models/hole"));
  EXPECT_TRUE(game.OutfitBones().empty());
  // A second stage start reads the look again from the same faulty profile, and the warning must
  // not be repeated.
  game.Find<GameView>()->LevelFail();
  for (int i = 0; i < 600 && game.Started() < 2; ++i)
    game.Frames(1);
  EXPECT_EQ(game.problems_.size(), 1u) << "one warning in a run";
}

}  // namespace
