// The game scene laid out on the window shapes it is played in, screen by screen, as the game
// shows them: the real scene through the real loader, its screen framed in the window and adapted
// by the scene's own components. On every screen no two visible text labels overlap, no two
// buttons overlap, and every visible UI rectangle lies inside the safe area of the game's screen
// (rectangles that cover the whole screen are backgrounds and may reach under the cut-outs).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/autoplay_bot.h"
#include "engine/core/project_settings.h"
#include "engine/loop/runtime.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rich_text_label.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/view/camera.h"
#include "engine/view/screen.h"
#include "engine/view/screen_frame.h"
#include "flow/player_profile.h"
#include "flow/startup.h"
#include "stage/basket_controller.h"
#include "stage/stage_controller.h"
#include "tests/support/game_project.h"
#include "ui/debug_ui.h"

namespace {

using engine::Rect;
using engine::Vec2;

// A window the game is played in: its size and its safe area (empty: the whole window).
struct WindowShape {
  const char* name;
  int width, height;
  Rect safe_area;
};

// A phone with a notch of 141 pixels at the top and a home bar of 102 at the bottom.
constexpr Rect kNotchedPhoneSafeArea{0, 102, 1170, 2532 - 141 - 102};

const WindowShape kWindows[] = {
    {"Landscape1920x1080", 1920, 1080, {}},
    {"Design1080x1920", 1080, 1920, {}},
    {"NotchedPhone1170x2532", 1170, 2532, kNotchedPhoneSafeArea},
    {"Tablet1536x2048", 1536, 2048, {}},
    {"Tall600x1800", 600, 1800, {}},
};

enum class GameScreen { kUpgrades, kStageHud, kBattle, kDevMenu, kDebugOverlay };

const char* Name(GameScreen s) {
  switch (s) {
    case GameScreen::kUpgrades:
      return "Upgrades";
    case GameScreen::kStageHud:
      return "StageHud";
    case GameScreen::kBattle:
      return "Battle";
    case GameScreen::kDevMenu:
      return "DevMenu";
    case GameScreen::kDebugOverlay:
      return "DebugOverlay";
  }
  return "?";
}

constexpr const char* kPanels = "App/GameMain/GameView/GameUI/UI/Canvas/Size";

using test_support::GameProject;

std::string Describe(Rect r) {
  std::ostringstream s;
  s << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
  return s.str();
}

bool OverlapPastHalfAPixel(Rect a, Rect b) {
  const float w = std::min(a.x_max(), b.x_max()) - std::max(a.x, b.x);
  const float h = std::min(a.y_max(), b.y_max()) - std::max(a.y, b.y);
  return w > 0.5f && h > 0.5f;  // touching edges are apart
}

bool ShowsText(const engine::Node& node) {
  if (auto* t = node.Get<engine::TextLabel>())
    return t->enabled() && !t->text().empty() && t->color_.a > 0;
  if (auto* t = node.Get<engine::RichTextLabel>())
    return t->enabled() && !t->text().empty() && t->color_.a > 0;
  return false;
}

class GameLayoutTest : public ::testing::TestWithParam<std::tuple<WindowShape, GameScreen>> {
 protected:
  GameLayoutTest() : runtime_(GameProject(), IRONSINK_SOURCE_ASSETS, nullptr) {
    runtime_.log().SetConsole(false);
    const WindowShape& window = std::get<0>(GetParam());
    const Rect safe = window.safe_area.width > 0 ? window.safe_area
                                                 : Rect{0, 0, static_cast<float>(window.width),
                                                        static_cast<float>(window.height)};
    const engine::ProjectSettings& project = runtime_.project();
    frame_ =
        engine::MatchScreenToWindow(screen(), window.width, window.height, safe,
                                    {project.frame_design_aspect, project.frame_widest_whole_aspect,
                                     project.frame_tallest_whole_aspect});
    runtime_.System<engine::UiSystem>();
  }
  ~GameLayoutTest() override { DebugUI::display_ = false; }

  engine::Screen& screen() { return runtime_.Service<engine::Screen>(); }
  engine::Node* Find(const std::string& path) { return runtime_.scene().Find(path); }
  bool Shown(const std::string& path) {
    engine::Node* n = Find(path);
    return n && n->active_in_hierarchy();
  }
  void Frame() { runtime_.RunFrame(1.0f / 60); }
  // Runs frames until `done` holds (true) or `seconds` of game time pass (false).
  bool RunUntil(const std::function<bool()>& done, double seconds,
                const std::function<void(int)>& each = nullptr) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      if (each) each(i);
      Frame();
    }
    return done();
  }

  // The hole phase with its three upgrade buttons, the black cover gone.
  void ReachUpgrades() {
    runtime_.LoadScene("scenes/main");
    ASSERT_TRUE(RunUntil(
        [&] {
          return Shown(std::string(kPanels) + "/Hole/ButtonTimer") &&
                 !Shown(std::string(kPanels) + "/BlackScreen");
        },
        5));
    for (int i = 0; i < 10; ++i)
      Frame();
  }

  // A finger drags in circles around the middle of the screen.
  void Drag(int frame) {
    const Vec2 middle = screen().size() * 0.5f;
    const float a = static_cast<float>(frame) * 0.05f;
    const Vec2 at = middle + Vec2{std::cos(a), std::sin(a)} * (screen().size().x * 0.15f);
    if (!runtime_.input().PointerHeld()) runtime_.input().FeedPointerDown(middle);
    runtime_.input().FeedPointerMove(at);
  }

  // Every fault of the screen as it is now, added to `faults_` with the moment's name.
  void Check(const std::string& moment) {
    ++checks_;
    const Rect whole{0, 0, screen().size().x, screen().size().y};
    const Rect safe = screen().safe_area();
    const float e = 0.5f;
    std::vector<std::pair<std::string, Rect>> labels, buttons;
    for (engine::UiRect* rect : runtime_.scene().FindAll<engine::UiRect>()) {
      const engine::Node& node = rect->node();
      if (!node.active_in_hierarchy() || !engine::Canvas::Nearest(node)) continue;
      const Rect r = rect->PixelRect();
      const std::string path = node.Path();
      const bool background =
          r.x <= e && r.y <= e && r.x_max() >= whole.width - e && r.y_max() >= whole.height - e;
      if (!background && (r.x < safe.x - e || r.y < safe.y - e || r.x_max() > safe.x_max() + e ||
                          r.y_max() > safe.y_max() + e))
        faults_.insert(moment + ": " + path + " " + Describe(r) + " is outside the safe area " +
                       Describe(safe));
      if (ShowsText(node)) labels.emplace_back(path, r);
      if (auto* b = node.Get<engine::Button>(); b && b->enabled() && b->interactable_)
        buttons.emplace_back(path, r);
    }
    // Popups made again and again from one template (damage, banners) share a path and may
    // stack on each other.
    for (auto* list : {&labels, &buttons})
      for (std::size_t i = 0; i < list->size(); ++i)
        for (std::size_t j = i + 1; j < list->size(); ++j) {
          const auto& [pa, ra] = (*list)[i];
          const auto& [pb, rb] = (*list)[j];
          if (pa != pb && OverlapPastHalfAPixel(ra, rb))
            faults_.insert(moment + ": " + pa + " " + Describe(ra) + " overlaps " + pb + " " +
                           Describe(rb));
        }
  }

  // While the weights are thrown, the basket's middle is not under the total-weight panel (the
  // battle camera starts close and backs away before the throwing).
  void CheckBasket(const std::string& moment) {
    engine::Node* pound = Find(std::string(kPanels) + "/Battle/Pound");
    auto* basket = runtime_.scene().FindFirst<BasketController>();
    engine::Camera* camera = engine::Camera::Main(runtime_.scene());
    if (!pound || !pound->active_in_hierarchy() || !basket || !camera) return;
    const engine::Vec3 p = camera->WorldToScreen(basket->node().position(), screen().size());
    const Rect panel = pound->Get<engine::UiRect>()->PixelRect();
    auto* stage = runtime_.scene().FindFirst<StageController>();
    const bool resting = stage && stage->mode() == StageController::MODE::GENERATE;
    if (resting && p.z > 0 && panel.Contains({p.x, p.y}))
      faults_.insert(moment + ": the basket at (" + std::to_string(p.x) + ", " +
                     std::to_string(p.y) + ") lies under the TOTAL WEIGHT panel " +
                     Describe(panel));
  }

  engine::Runtime runtime_;
  Rect frame_;
  std::set<std::string> faults_;
  int checks_ = 0;
};

TEST_P(GameLayoutTest, LabelsAndButtonsStayApartInsideTheSafeArea) {
  const GameScreen shown = std::get<1>(GetParam());
  const std::string battle = std::string(kPanels) + "/Battle";
  switch (shown) {
    case GameScreen::kUpgrades:
      ReachUpgrades();
      Check("upgrade buttons");
      break;
    case GameScreen::kStageHud: {
      ReachUpgrades();
      int frame = 0;
      RunUntil([&] { return frame > 90; }, 3, [&](int i) { Drag(frame = i); });
      EXPECT_FALSE(Shown(std::string(kPanels) + "/Hole/ButtonTimer"));
      Check("countdown running");
      break;
    }
    case GameScreen::kBattle: {
      // The bot plays the stage through to the victory card, as a good player does.
      ReachUpgrades();
      app::AutoplayBot bot(runtime_, 1, 7);
      auto play = [&](int) { bot.Feed(runtime_.time().since_start() + 1.0 / 60); };
      ASSERT_TRUE(RunUntil([&] { return Shown(battle); }, 40, play));
      bool saw_weight = false, saw_boss = false, saw_bulk_up = false;
      ASSERT_TRUE(RunUntil([&] { return Shown(battle + "/Victory"); }, 90,
                           [&](int i) {
                             play(i);
                             std::string moment = "throwing";
                             if (Shown(battle + "/BossHp")) {
                               moment = "fighting";
                               saw_boss = true;
                             } else if (!runtime_.scene().FindBySuffix("BulkUp").empty()) {
                               moment = "lifting";
                               saw_bulk_up = true;
                             }
                             saw_weight = saw_weight || Shown(battle + "/Pound");
                             Check(moment);
                             CheckBasket(moment);
                           }));
      // The last blow's damage shows over the card for a while.
      for (int i = 0; i < 30; ++i) {
        Check("victory card");
        Frame();
      }
      EXPECT_TRUE(saw_weight);
      EXPECT_TRUE(saw_bulk_up);
      EXPECT_TRUE(saw_boss);
      EXPECT_GT(bot.taps(), 0);
      break;
    }
    case GameScreen::kDevMenu: {
      runtime_.LoadScene("scenes/main");
      Startup* startup = runtime_.scene().FindFirst<Startup>(true);
      ASSERT_NE(startup, nullptr);
      startup->start_dev_top_ = true;
      ASSERT_TRUE(RunUntil([&] { return Shown("App/DevTop/Canvas/Size/Grid"); }, 5));
      Frame();
      Check("developer menu");
      break;
    }
    case GameScreen::kDebugOverlay:
      // A developer's profile: the first-time drag hint, under the overlay's buttons on the
      // tablet, is long seen.
      runtime_.Service<PlayerProfile>().MarkDragHintSeen();
      DebugUI::display_ = true;
      ReachUpgrades();
      // The stage card passes over everything at the start; the overlay is checked after it.
      ASSERT_TRUE(RunUntil(
          [&] {
            engine::Node* card = Find(
                "App/GameMain/GameView/GameUI/UI/CanvasFront/Size/StageHud/"
                "StageCard/Panel");
            return card && card->local_scale().x == 0;
          },
          3));
      ASSERT_TRUE(Shown("App/GameMain/DebugUI/Canvas/Size/Buttons"));
      Check("debug buttons over the upgrade buttons");
      break;
  }
  EXPECT_GT(checks_, 0);
  std::string all;
  for (const std::string& f : faults_)
    all += "\n  " + f;
  EXPECT_TRUE(faults_.empty()) << faults_.size() << " layout faults in the " << Name(shown)
                               << " screen, the game's screen " << Describe(frame_)
                               << " in the window:" << all;
}

INSTANTIATE_TEST_SUITE_P(
    WindowsAndScreens, GameLayoutTest,
    ::testing::Combine(::testing::ValuesIn(kWindows),
                       ::testing::Values(GameScreen::kUpgrades, GameScreen::kStageHud,
                                         GameScreen::kBattle, GameScreen::kDevMenu,
                                         GameScreen::kDebugOverlay)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" + Name(std::get<1>(info.param));
    });

}  // namespace
