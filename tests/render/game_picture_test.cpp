// A picture of the running game (the project's own scene, two seconds in: stage 0's hole phase
// with its upgrade buttons): not blank, many colours, and the UI on it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/project_settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "tests/render/render_fixture.h"

namespace ironsink_test {
namespace {

class GamePictureTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    if (IsSkipped()) return;
    std::ifstream in(std::string(IRONSINK_SOURCE_ASSETS) + "/project.json");
    std::stringstream text;
    text << in.rdbuf();
    UseRuntime(engine::ProjectSettings::Parse(text.str(), "project.json"), IRONSINK_SOURCE_ASSETS);
  }
};

TEST_F(GamePictureTest, TheHolePhaseShowsTheStageWithTheUiOnTop) {
  runtime().LoadScene(runtime().project().default_scene);
  for (int i = 0; i < 120; ++i)
    runtime().RunFrame(1.0f / 60);
  Picture with_ui = Draw();
  EXPECT_GE(with_ui.DistinctColours(), 16u);
  EXPECT_GT(renderer().stats().mesh_instances, 20);
  EXPECT_GT(renderer().stats().text_labels, 0);

  // The same moment without the canvases: the UI is what differs, and it covers a good part.
  for (engine::Canvas* c : runtime().System<engine::UiSystem>().RootCanvases())
    c->SetEnabled(false);
  renderer().DrawFrame(with_ui.width, with_ui.height);
  Picture bare{with_ui.width, with_ui.height, renderer().ReadPixels(with_ui.width, with_ui.height)};
  int differing = 0;
  for (int y = 0; y < with_ui.height; y += 2)
    for (int x = 0; x < with_ui.width; x += 2)
      if (!Near(with_ui.At(x, y), bare.At(x, y), 8)) ++differing;
  EXPECT_GT(differing, (with_ui.width / 2) * (with_ui.height / 2) / 20) << "the UI covers little";
  EXPECT_GE(bare.DistinctColours(), 8u);
}

}  // namespace
}  // namespace ironsink_test
