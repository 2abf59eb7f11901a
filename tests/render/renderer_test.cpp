// The renderer on the offscreen driver: the test stage (tests/data/render/stage_view.json) at
// 540 x 960, its canvas scaled by one half from 1080 x 1920.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/effects/material.h"
#include "engine/effects/mesh_renderer.h"
#include "engine/mesh/mesh.h"
#include "engine/mesh/mesh_holder.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "engine/view/camera.h"
#include "tests/render/render_fixture.h"

namespace ironsink_test {
namespace {

constexpr Rgb kBar{31, 36, 82};
constexpr Rgb kPink{255, 77, 153};
constexpr Rgb kGaugeBack{51, 51, 51};
constexpr Rgb kOrange{255, 153, 26};
constexpr Rgb kSky{133, 189, 237};

bool Bright(Rgb c) {
  return c.r > 200 && c.g > 200 && c.b > 200;
}
bool Reddish(Rgb c) {
  return c.r > 120 && c.r > c.g * 2 && c.r > c.b * 2;
}
bool Greenish(Rgb c) {
  return c.g > c.r + 40 && c.g > c.b + 40;
}
bool Magenta(Rgb c) {
  return c.r > 120 && c.b > 120 && c.g < 60;
}

class RendererTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    if (IsSkipped()) return;
    LoadScene("render/stage_view");
  }
  engine::Node* Find(const std::string& path) { return runtime().scene().Find(path); }
};

TEST_F(RendererTest, TheStageShowsItsObjectsWithTheUiOnTop) {
  Picture p = Draw();
  ASSERT_EQ(p.width, kWidth);
  EXPECT_GE(p.DistinctColours(), 12u);
  // The top bar with its white label, the gauge filled to 60 %, the button with its dark label.
  EXPECT_TRUE(Near(p.At(10, 10), kBar));
  EXPECT_GT(p.Count(0, 0, kWidth, 110, Bright), 400);
  EXPECT_TRUE(Near(p.At(100, 145), kPink));
  EXPECT_TRUE(Near(p.At(440, 145), kGaugeBack));
  EXPECT_TRUE(Near(p.At(130, 820), kOrange));
  EXPECT_GT(p.Count(120, 810, 420, 900, [](Rgb c) { return c.r < 60 && c.g < 60; }), 300);
  // The 3D part: sky above the far edge of the ground, ground in the middle, lit objects.
  EXPECT_TRUE(Near(p.At(270, 200), kSky));
  EXPECT_TRUE(Greenish(p.At(270, 740)));
  EXPECT_GT(p.Count(40, 300, 500, 520, Reddish), 1000);
  EXPECT_GT(renderer().stats().mesh_instances, 10);
  EXPECT_GT(renderer().stats().particles, 0);
  // Lit shading: the box's top and its front differ.
  EXPECT_FALSE(Near(p.At(95, 415), p.At(95, 470), 10));
}

TEST_F(RendererTest, FillAmountTextAndMaterialChangesShowInTheNextFrame) {
  Find("UI/GaugeBack/imgGauge")->Get<engine::Image>()->SetFillAmount(0.2f);
  Find("UI/TopBar/txtStage")->Get<engine::TextLabel>()->SetText("");
  engine::Material* red = Find("Stage/Object0")->Get<engine::MeshRenderer>()->material();
  ASSERT_NE(red, nullptr);
  red->SetColor({1, 0, 1, 1});  // shared by two objects
  Picture p = Draw();
  EXPECT_TRUE(Near(p.At(100, 145), kPink));
  EXPECT_TRUE(Near(p.At(200, 145), kGaugeBack));
  EXPECT_EQ(p.Count(0, 0, kWidth, 110, Bright), 0);
  EXPECT_EQ(p.Count(40, 300, 500, 520, Reddish), 0);
  EXPECT_GT(p.Count(40, 300, 500, 520, Magenta), 1000);
}

TEST_F(RendererTest, JapaneseTextHasItsOwnGlyphs) {
  ASSERT_TRUE(renderer().has_font());
  EXPECT_TRUE(renderer().FontCovers("表示中"));
  EXPECT_TRUE(renderer().FontCovers("Stage 1"));
  Find("UI/TopBar/txtStage")->Get<engine::TextLabel>()->SetText("表示中");
  Picture p = Draw();
  int bright = p.Count(0, 0, kWidth, 110, Bright);
  EXPECT_GT(bright, 300);
  // Centred: as much lit on each side of the middle, give or take.
  int left = p.Count(0, 0, kWidth / 2, 110, Bright);
  EXPECT_NEAR(left, bright - left, bright / 3);
}

TEST_F(RendererTest, CamerasDrawFromTheLowestDepthIntoTheirViewports) {
  engine::Node* main = Find("MainCamera");
  main->Get<engine::Camera>()->SetEnabled(false);
  Picture none = Draw();
  EXPECT_TRUE(Near(none.At(270, 740), kSky));
  EXPECT_TRUE(Near(none.At(10, 10), kBar));  // the UI still shows

  main->Get<engine::Camera>()->SetEnabled(true);
  // A close-up of the red box in the lower-left quarter, listed first but deeper.
  engine::Node* inset = runtime().scene().CreateNode("Inset");
  auto* cam = inset->AddComponent<engine::Camera>();
  cam->viewport_ = {0, 0, 0.5f, 0.5f};
  cam->depth_ = 1;
  inset->SetPosition(Find("Stage/Object0")->position() + engine::Vec3{0, 0, -1.0f});
  Picture p = Draw();
  EXPECT_EQ(renderer().stats().cameras, 2);
  // Lower-left quarter (y from the top 480..960, x 0..270): the box fills it.
  EXPECT_GT(p.Count(20, 500, 250, 780, Reddish), (230 * 280) * 9 / 10);
  // Outside it the main camera's view is untouched.
  EXPECT_TRUE(Greenish(p.At(400, 740)));
}

TEST_F(RendererTest, AFramedScreenDrawsInsideItsFrameWithBarsAround) {
  // The screen a quarter of the framebuffer, in its middle (framebuffer pixels from the
  // bottom-left), as a window of another shape frames it.
  runtime().Service<engine::Screen>().SetSize(kWidth / 2, kHeight / 2);
  const engine::Color bars{1, 0, 1, 1};
  renderer().set_background(bars);
  runtime().RunFrame(1.0f / 60);
  renderer().DrawFrame(kWidth, kHeight,
                       {kWidth / 4.0f, kHeight / 4.0f, kWidth / 2.0f, kHeight / 2.0f});
  Picture p{kWidth, kHeight, renderer().ReadPixels(kWidth, kHeight)};
  const Rgb magenta{255, 0, 255};
  // Every bar pixel is the background (the stage's sky is too); the frame holds the stage and
  // its UI at half the size.
  const int x0 = kWidth / 4, y0 = kHeight / 4, x1 = x0 + kWidth / 2, y1 = y0 + kHeight / 2;
  auto bar = [&](Rgb c) { return Near(c, magenta, 8); };
  EXPECT_EQ(p.Count(0, 0, kWidth, y0, bar), kWidth * y0);
  EXPECT_EQ(p.Count(0, y1, kWidth, kHeight, bar), kWidth * (kHeight - y1));
  EXPECT_EQ(p.Count(0, y0, x0, y1, bar), x0 * (y1 - y0));
  EXPECT_EQ(p.Count(x1, y0, kWidth, y1, bar), (kWidth - x1) * (y1 - y0));
  EXPECT_TRUE(Near(p.At(x0 + 5, y0 + 5), kBar));
  EXPECT_TRUE(Near(p.At(x0 + 65, y0 + 410), kOrange));
  EXPECT_TRUE(Greenish(p.At(x0 + 135, y0 + 370)));
  // Inside, the background shows only where the stage shows its sky.
  EXPECT_LT(p.Count(x0, y0, x1, y1, bar), (x1 - x0) * (y1 - y0) / 4);
}

TEST_F(RendererTest, AtALowerSceneScaleTheSceneIsStretchedAndTheUiStaysSharp) {
  Find("UI/TopBar/txtStage")->Get<engine::TextLabel>()->SetText("STAGE 8");
  const Picture full = Draw();
  renderer().SetSceneScale(0.25f);
  EXPECT_FLOAT_EQ(renderer().scene_scale(), 0.25f);
  const Picture quarter = Draw();
  // The UI is drawn over the scene at the full resolution: the top bar and its label alike.
  int ui_differs = 0, scene_differs = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < kWidth; ++x)
      ui_differs += !Near(full.At(x, y), quarter.At(x, y), 0);
  EXPECT_EQ(ui_differs, 0);
  // The scene keeps its sky, ground and objects, its edges softened by the stretch.
  EXPECT_TRUE(Near(quarter.At(270, 200), kSky));
  EXPECT_TRUE(Greenish(quarter.At(270, 740)));
  EXPECT_GT(quarter.Count(40, 300, 500, 520, Reddish), 1000);
  for (int y = 300; y < 520; ++y)
    for (int x = 40; x < 500; ++x)
      scene_differs += !Near(full.At(x, y), quarter.At(x, y), 8);
  EXPECT_GT(scene_differs, 500);
  // Framed, the bars around the screen stay the background colour.
  runtime().Service<engine::Screen>().SetSize(kWidth / 2, kHeight / 2);
  const engine::Color bars{1, 0, 1, 1};
  renderer().set_background(bars);
  runtime().RunFrame(1.0f / 60);
  renderer().DrawFrame(kWidth, kHeight,
                       {kWidth / 4.0f, kHeight / 4.0f, kWidth / 2.0f, kHeight / 2.0f});
  Picture framed{kWidth, kHeight, renderer().ReadPixels(kWidth, kHeight)};
  const int y0 = kHeight / 4;
  EXPECT_EQ(framed.Count(0, 0, kWidth, y0,
                         [](Rgb c) {
                           return Near(c, {255, 0, 255}, 8);
                         }),
            kWidth * y0);
  EXPECT_TRUE(Greenish(framed.At(kWidth / 4 + 135, y0 + 370)));
  // Out-of-range scales are held to the range.
  renderer().SetSceneScale(0);
  EXPECT_FLOAT_EQ(renderer().scene_scale(), 0.05f);
  renderer().SetSceneScale(std::nanf(""));
  EXPECT_FLOAT_EQ(renderer().scene_scale(), 1);
}

TEST_F(RendererTest, HeldMeshesShowAndFollowChangesToTheirVertices) {
  // A magenta square on the ground in front of the camera, built at run time.
  engine::Node* n = runtime().scene().CreateNode("Patch");
  auto* holder = n->AddComponent<engine::MeshHolder>();
  auto* r = n->AddComponent<engine::MeshRenderer>();
  r->SetColor({1, 0, 1, 1});
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->vertices = {{-1, 0.05f, -6}, {1, 0.05f, -6}, {1, 0.05f, -4}, {-1, 0.05f, -4}};
  mesh->SetTriangles({0, 1, 2, 2, 3, 0});
  holder->SetMesh(mesh);
  Picture before = Draw();
  int at_first = before.Count(0, 600, kWidth, 960, Magenta);
  EXPECT_GT(at_first, 2000);
  // Moved to the left in place: the same mesh object, new vertices.
  for (auto& v : mesh->vertices)
    v.x -= 2.0f;
  Picture after = Draw();
  EXPECT_GT(after.Count(0, 600, kWidth / 2, 960, Magenta), at_first * 8 / 10);
  EXPECT_LT(after.Count(kWidth / 2 + 40, 600, kWidth, 960, Magenta), at_first / 10);
  // A disabled renderer hides it; a held mesh on a node without a renderer shows in plain grey.
  auto grey = [](Rgb c) {
    return std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 12 && c.r > 100;
  };
  r->SetEnabled(false);
  Picture hidden = Draw();
  EXPECT_EQ(hidden.Count(0, 600, kWidth, 960, Magenta), 0);
  int grey_before = hidden.Count(0, 600, kWidth / 2, 960, grey);
  runtime().scene().CreateNode("Bare")->AddComponent<engine::MeshHolder>()->SetMesh(mesh);
  Picture bare = Draw();
  EXPECT_GT(bare.Count(0, 600, kWidth / 2, 960, grey) - grey_before, at_first * 8 / 10);
}

TEST_F(RendererTest, TransparentObjectsBlendWithWhatIsBehind) {
  Picture p = Draw();
  Rgb glass = p.At(378, 560);
  // Neither the ground's green nor the glass colour itself: a mix of both.
  EXPECT_FALSE(Greenish(glass));
  EXPECT_GT(glass.g, glass.r);
  EXPECT_LT(glass.b, 235);
  EXPECT_GT(glass.b, 120);
}

}  // namespace
}  // namespace ironsink_test
