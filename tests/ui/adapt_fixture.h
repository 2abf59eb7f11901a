// A runtime with a screen and the UI service, for the screen-adaptation tests, with helpers to
// build nodes from content text and to record the log.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/loop/runtime.h"
#include "engine/scene/node.h"
#include "engine/scene/object_template.h"
#include "engine/ui/ui_system.h"
#include "engine/view/screen.h"
#include "tests/support/game_project.h"

namespace adapt_test {

struct ScreenShape {
  const char* name;
  int width, height;
  engine::Rect safe_area;  // empty: the whole screen
};

// The three shapes the game is checked on: a tall phone with a notch and a home bar, a tablet,
// and the 9:16 design.
inline const ScreenShape kShapes[] = {
    {"tall phone with a notch", 1170, 2532, {0, 102, 1170, 2325}},
    {"tablet", 1536, 2048, {}},
    {"design 9:16", 1080, 1920, {}},
};

inline void PrintTo(const ScreenShape& s, std::ostream* os) {
  *os << s.name;
}

class AdaptFixture : public ::testing::Test {
 protected:
  AdaptFixture() : runtime_(engine::ProjectSettings(), IRONSINK_SOURCE_ASSETS, nullptr) {
    runtime_.log().SetConsole(false);
    runtime_.log().AddSink([this](engine::LogLevel level, const std::string& line) {
      log_.push_back(std::string(engine::LogLevelName(level)) + ": " + line);
    });
    screen().SetSize(1080, 1920);
    runtime_.System<engine::UiSystem>();
  }

  engine::Screen& screen() { return runtime_.Service<engine::Screen>(); }
  void Use(const ScreenShape& shape) {
    screen().ClearSafeArea();
    screen().SetSize(shape.width, shape.height);
    if (shape.safe_area.width > 0) screen().SetSafeArea(shape.safe_area);
  }
  engine::Node* Build(const engine::Json& node) {
    return engine::ObjectTemplate::FromText(runtime_.assets(), engine::Json{{"node", node}}.dump(),
                                            "test.json")
        ->Instantiate(runtime_.scene());
  }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i)
      runtime_.RunFrame(1.0f / 60);
  }

  engine::Runtime runtime_;
  std::vector<std::string> log_;
};

// The game's own scene loaded on a screen of the test's shape (its frames not yet run).
class GameSceneAtShape : public ::testing::TestWithParam<ScreenShape> {
 protected:
  GameSceneAtShape() : runtime_(test_support::GameProject(), IRONSINK_SOURCE_ASSETS, nullptr) {
    runtime_.log().SetConsole(false);
    const ScreenShape& shape = GetParam();
    auto& screen = runtime_.Service<engine::Screen>();
    screen.SetSize(shape.width, shape.height);
    if (shape.safe_area.width > 0) screen.SetSafeArea(shape.safe_area);
    runtime_.System<engine::UiSystem>();
    runtime_.LoadScene("scenes/main");
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      runtime_.RunFrame(1.0f / 60);
  }
  engine::Node& Find(const std::string& path) {
    engine::Node* node = runtime_.scene().Find(path);
    if (!node) throw std::runtime_error("the game scene has no " + path);
    return *node;
  }

  engine::Runtime runtime_;
};

}  // namespace adapt_test
