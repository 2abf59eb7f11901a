// What draws over what on the game screen: the black cover over the whole HUD until it goes
// (only the stage card, the sound switch, the pause screens and the debug overlay show on it),
// and the TIME UP banner, the popups and the size-up banners over the hole's gauge and countdown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_graphic.h"
#include "tests/flow/game_fixture.h"

namespace {

constexpr const char* kCoverNode = "App/GameMain/GameView/GameUI/UI/Canvas/Size/BlackScreen";
// Ends in a slash so that a child's name can be appended directly.
constexpr const char* kCoverHoleRoot = "App/GameMain/GameView/GameUI/UI/Canvas/Size/Hole/";

// The order comes from the nearest canvas. A node without one gets -1, which places it below any
// canvas of order 0 or more.
int CanvasDrawOrder(const engine::Node& node) {
  engine::Canvas* canvas = engine::Canvas::Nearest(node);
  return canvas ? canvas->effective_sort_order() : -1;
}

// Searching backwards from position 0 can match only at the very start, so the rest of the string
// is not scanned.
bool PathStartsWith(const std::string& s, const std::string& prefix) {
  return s.rfind(prefix, 0) == 0;
}

class DrawOrderTest : public ::testing::Test, public ironsink_test::GameWorld {
 protected:
  // The console is silenced before the load, so that loading the scene prints nothing either.
  DrawOrderTest() {
    runtime_.log().SetConsole(false);
    Load();
  }
  engine::Node& Node(const std::string& path) {
    engine::Node* n = runtime_.scene().Find(path);
    if (!n) throw std::runtime_error("the game scene has no " + path);
    return *n;
  }
};

TEST_F(DrawOrderTest, TheBlackCoverHidesTheHudUntilItGoes) {
  Seconds(0.3);
  engine::Node& cover = Node(kCoverNode);
  ASSERT_TRUE(cover.active_in_hierarchy());
  const int cover_order = CanvasDrawOrder(cover);
  // The closing slashes keep a prefix to whole node names: "Sound/" does not match a node called
  // "Sounds".
  const std::vector<std::string> above_the_cover = {"App/GameMain/GameView/GameUI/UI/CanvasFront/",
                                                    "Sound/", "Pause/", "App/GameMain/DebugUI/"};
  int hidden = 0;
  bool countdown_hidden = false;
  for (engine::UiGraphic* g : runtime_.scene().FindAll<engine::UiGraphic>()) {
    const engine::Node& node = g->node();
    // Skips the cover itself and whatever is not drawn at the moment, being disabled or inactive.
    if (&node == &cover || !g->enabled() || !node.active_in_hierarchy()) continue;
    const std::string path = node.Path();
    // A graphic with the same order as the cover does not count as hidden; it has to be on the
    // list above like those drawn over it.
    if (CanvasDrawOrder(node) < cover_order) {
      ++hidden;
      countdown_hidden |= path.ends_with("CanvasTime/TimeCount/TMP_Time");
      continue;
    }
    bool allowed = false;
    for (const std::string& prefix : above_the_cover)
      allowed |= PathStartsWith(path, prefix);
    EXPECT_TRUE(allowed) << path << " draws over the black cover (order " << CanvasDrawOrder(node)
                         << ", the cover's " << cover_order << ")";
  }
  EXPECT_TRUE(countdown_hidden) << "the countdown shows at 0.3 s, under the cover";
  // Guards against an empty pass: without enough graphics under the cover, the loop would have
  // proved little.
  EXPECT_GT(hidden, 10);

  // Brings the simulated time to about 1.3 s, past the second for which the cover stays.
  Seconds(1);
  EXPECT_FALSE(cover.active_in_hierarchy()) << "the cover goes one second after the stage build";
}

TEST_F(DrawOrderTest, BannersAndPopupsDrawOverTheHolesGaugeAndCountdown) {
  Seconds(1.2);
  std::vector<engine::Node*> gauges = runtime_.scene().FindBySuffix("Canvas/imgGauge");
  std::vector<engine::Node*> counts = runtime_.scene().FindBySuffix("CanvasTime/TimeCount");
  // If either list were empty, the loops below would compare less than they claim and still pass.
  ASSERT_FALSE(gauges.empty());
  ASSERT_FALSE(counts.empty());
  std::vector<engine::Node*> under = gauges;
  under.insert(under.end(), counts.begin(), counts.end());
  for (const char* over : {"TimeUp", "AddWeight", "SizeUp"}) {
    const int order = CanvasDrawOrder(Node(std::string(kCoverHoleRoot) + over));
    // The order must be strictly greater, since equal orders would not settle which one is on top.
    for (engine::Node* n : under)
      EXPECT_GT(order, CanvasDrawOrder(*n)) << over << " over " << n->Path();
  }
}

}  // namespace
