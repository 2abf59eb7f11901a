// Pictures of the screens a player meets around the play itself: the stage card, the first-time
// drag hint, the win card, both lose cards, the pause card and the pause menu, at a phone's and a
// tablet's shape, drawn by the real renderer from the real game scene. Each picture must show its
// screen: the screen's own rectangle differs from the same moment drawn with that screen hidden.
// The pictures are kept for people to look at, in $IRONSINK_SCREENS_DIR (default:
// player_screens/ in the test's working folder).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>

#include "app/autoplay_bot.h"
#include "engine/core/project_settings.h"
#include "engine/loop/runtime.h"
#include "engine/platform/window.h"
#include "engine/render/png_file.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/view/screen.h"
#include "flow/player_profile.h"
#include "stage/stage_controller.h"
#include "tests/support/game_project.h"
#include "ui/pause_menu.h"

namespace {

namespace fs = std::filesystem;

struct Shape {
  const char* name;
  int width, height;
};

const Shape kShapes[] = {{"1080x1920", 1080, 1920}, {"1536x2048", 1536, 2048}};

enum class PlayerScreen {
  kStageCard,
  kDragHint,
  kWinCard,
  kTimeUpCard,
  kTooLightCard,
  kPause,
  kMenu
};

const char* Name(PlayerScreen s) {
  switch (s) {
    case PlayerScreen::kStageCard:
      return "StageCard";
    case PlayerScreen::kDragHint:
      return "DragHint";
    case PlayerScreen::kWinCard:
      return "WinCard";
    case PlayerScreen::kTimeUpCard:
      return "TimeUpCard";
    case PlayerScreen::kTooLightCard:
      return "TooLightCard";
    case PlayerScreen::kPause:
      return "PauseCard";
    case PlayerScreen::kMenu:
      return "PauseMenu";
  }
  return "?";
}

constexpr const char* kUi = "App/GameMain/GameView/GameUI/UI";
const std::string kBattle = std::string(kUi) + "/Canvas/Size/Battle";

using test_support::GameProject;

fs::path ScreensFolder() {
  const char* dir = std::getenv("IRONSINK_SCREENS_DIR");
  return dir && *dir ? fs::path(dir) : fs::path("player_screens");
}

class PlayerScreensTest : public ::testing::TestWithParam<std::tuple<Shape, PlayerScreen>> {
 protected:
  void SetUp() override {
    const Shape& shape = std::get<0>(GetParam());
    try {
      engine::WindowOptions o;
      o.offscreen = true;
      o.width = shape.width;
      o.height = shape.height;
      window_ = std::make_unique<engine::Window>(o);
    } catch (const engine::WindowError& e) {
      GTEST_SKIP() << "no OpenGL context can be made here: " << e.what();
    }
    runtime_ = std::make_unique<engine::Runtime>(GameProject(), IRONSINK_SOURCE_ASSETS, nullptr);
    runtime_->log().SetConsole(false);
    runtime_->Service<engine::Screen>().SetSize(shape.width, shape.height);
    runtime_->System<engine::UiSystem>();
    renderer_ = std::make_unique<engine::Renderer>(*runtime_);
    runtime_->LoadScene("scenes/main");
  }
  void TearDown() override {
    renderer_.reset();
    runtime_.reset();
    window_.reset();
  }

  engine::Node* Find(const std::string& path) { return runtime_->scene().Find(path); }
  bool Shown(const std::string& path) {
    engine::Node* n = Find(path);
    return n && n->active_in_hierarchy();
  }
  void Frame() { runtime_->RunFrame(1.0f / 60); }
  bool RunUntil(const std::function<bool()>& done, double seconds,
                const std::function<void()>& each = nullptr) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      if (each) each();
      Frame();
    }
    return done();
  }
  // Plays the stage with the bot until `done`.
  bool PlayUntil(float skill, const std::function<bool()>& done, double seconds) {
    app::AutoplayBot bot(*runtime_, skill, 7);
    return RunUntil(done, seconds, [&] { bot.Feed(runtime_->time().since_start() + 1.0 / 60); });
  }
  int BossCount() {
    auto* stage = runtime_->scene().FindFirst<StageController>(true);
    return stage ? static_cast<int>(stage->bosses_.size()) : 0;
  }
  engine::Node* CardPanel() {
    return Find(std::string(kUi) + "/CanvasFront/Size/StageHud/StageCard/Panel");
  }
  // The stage's start is over: the black cover gone, the stage card shown and passed.
  bool RunUntilTheCardHasPassed() {
    return RunUntil([&] { return CardPanel() && CardPanel()->local_scale().x >= 1; }, 4) &&
           RunUntil([&] { return CardPanel()->local_scale().x == 0; }, 3);
  }

  // Brings the game to `screen` and returns the node that draws it.
  engine::Node* Reach(PlayerScreen screen) {
    switch (screen) {
      case PlayerScreen::kStageCard:
        if (!RunUntil([&] { return CardPanel() && CardPanel()->local_scale().x >= 1; }, 3))
          return nullptr;
        return CardPanel();
      case PlayerScreen::kDragHint: {
        const std::string hint = std::string(kUi) + "/Canvas/Size/Hole/DragHint";
        // The hand waits for the card to pass, then draws its first stroke.
        if (!RunUntilTheCardHasPassed() || !Shown(hint)) return nullptr;
        for (int i = 0; i < 40; ++i)
          Frame();
        return Find(hint);
      }
      case PlayerScreen::kWinCard:
        if (!PlayUntil(
                1, [&] { return Shown(kBattle + "/Victory"); }, 120))
          return nullptr;
        for (int i = 0; i < 30; ++i)
          Frame();
        return Find(kBattle + "/Victory");
      case PlayerScreen::kTimeUpCard:
        // The last stage, played fairly up to the fight and then never a tap: the weight would
        // do with quick taps, but the boss outlasts the timer.
        runtime_->Service<PlayerProfile>().StageWon(BossCount() - 2);
        if (!PlayUntil(
                0.5f, [&] { return Shown(kBattle + "/BossHp"); }, 120))
          return nullptr;
        if (!RunUntil([&] { return Shown(kBattle + "/Lose") || Shown(kBattle + "/Victory"); }, 60))
          return nullptr;
        EXPECT_FALSE(Shown(kBattle + "/Victory")) << "the boss fell to " << BossCount();
        for (int i = 0; i < 30; ++i)
          Frame();
        return Find(kBattle + "/Lose");
      case PlayerScreen::kTooLightCard: {
        // One short drag far from everything starts the countdown; nothing is caught.
        if (!RunUntilTheCardHasPassed()) return nullptr;
        const engine::Vec2 at = runtime_->Service<engine::Screen>().size() * 0.5f;
        runtime_->input().FeedPointerDown(at);
        Frame();
        runtime_->input().FeedPointerMove(at + engine::Vec2{0, 40});
        Frame();
        runtime_->input().FeedPointerUp();
        if (!RunUntil([&] { return Shown(kBattle + "/Lose"); }, 120)) return nullptr;
        for (int i = 0; i < 30; ++i)
          Frame();
        return Find(kBattle + "/Lose");
      }
      case PlayerScreen::kPause:
      case PlayerScreen::kMenu: {
        if (!RunUntilTheCardHasPassed()) return nullptr;
        if (screen == PlayerScreen::kPause) {
          runtime_->input().FeedFocus(false);
        } else {
          runtime_->input().FeedKey(PauseMenu::kMenuKey, true);
          Frame();
          runtime_->input().FeedKey(PauseMenu::kMenuKey, false);
        }
        for (int i = 0; i < 10; ++i)
          Frame();
        auto* pause = runtime_->scene().FindFirst<PauseMenu>(true);
        if (!pause) return nullptr;
        return runtime_->scene().Resolve(screen == PlayerScreen::kPause ? pause->card_
                                                                        : pause->menu_);
      }
    }
    return nullptr;
  }

  std::vector<std::uint8_t> DrawNow() {
    const int w = window_->drawable_width(), h = window_->drawable_height();
    renderer_->DrawFrame(w, h);
    return renderer_->ReadPixels(w, h);
  }

  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::Runtime> runtime_;
  std::unique_ptr<engine::Renderer> renderer_;
};

TEST_P(PlayerScreensTest, ThePictureShowsTheScreen) {
  const auto& [shape, screen] = GetParam();
  engine::Node* node = Reach(screen);
  ASSERT_NE(node, nullptr) << Name(screen) << " never showed";
  ASSERT_TRUE(node->active_in_hierarchy()) << Name(screen);
  if (screen == PlayerScreen::kTimeUpCard || screen == PlayerScreen::kTooLightCard) {
    const char* reason = screen == PlayerScreen::kTimeUpCard ? "/TimeOut" : "/TooLight";
    EXPECT_TRUE(Shown(kBattle + "/Lose" + reason)) << "the lose card names another reason";
  }

  const int w = window_->drawable_width(), h = window_->drawable_height();
  const std::vector<std::uint8_t> with = DrawNow();
  const fs::path folder = ScreensFolder();
  fs::create_directories(folder);
  engine::WritePng(folder / (std::string(Name(screen)) + "_" + shape.name + ".png"), w, h, with);

  node->SetActive(false);
  const std::vector<std::uint8_t> without = DrawNow();
  node->SetActive(true);

  // The screen's rectangle in the picture (the UI measures y from the bottom, pictures from the
  // top), kept inside the picture.
  const auto* rect = node->Get<engine::UiRect>();
  ASSERT_NE(rect, nullptr);
  const engine::Rect r = rect->PixelRect();
  const int x0 = std::max(0, static_cast<int>(r.x)), x1 = std::min(w, static_cast<int>(r.x_max()));
  const int y0 = std::max(0, static_cast<int>(h - r.y_max()));
  const int y1 = std::min(h, static_cast<int>(h - r.y));
  ASSERT_GT(x1 - x0, 20) << Name(screen) << " lies off the picture";
  ASSERT_GT(y1 - y0, 20) << Name(screen) << " lies off the picture";
  int differing = 0, all = 0;
  for (int y = y0; y < y1; y += 2)
    for (int x = x0; x < x1; x += 2) {
      const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
      const int d = std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) +
                    std::abs(with[i + 2] - without[i + 2]);
      if (d > 24) ++differing;
      ++all;
    }
  // A hand or a card covers a good part of its own rectangle.
  EXPECT_GT(differing, all / 10) << Name(screen) << " is barely drawn: " << differing << " of "
                                 << all << " pixels of its rectangle differ without it";
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PlayerScreensTest,
    ::testing::Combine(::testing::ValuesIn(kShapes),
                       ::testing::Values(PlayerScreen::kStageCard, PlayerScreen::kDragHint,
                                         PlayerScreen::kWinCard, PlayerScreen::kTimeUpCard,
                                         PlayerScreen::kTooLightCard, PlayerScreen::kPause,
                                         PlayerScreen::kMenu)),
    [](const auto& info) {
      return std::string(Name(std::get<1>(info.param))) + "_" + std::get<0>(info.param).name;
    });

}  // namespace
