/*
 * Builds small canvases from JSON and checks two things about Image: the mesh it makes for partial
 * fills, and how its sprite name is resolved on loading. The fill test changes one image in place
 * and compares the box around its vertices with known figures. Those figures are in the
 * rectangle's own units, measured from its centre, so the place of the canvas on the screen plays
 * no part.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "tests/engine/ui_fixture.h"

namespace ironsink_test {
namespace {

using engine::FillStyle;
using engine::Image;
using engine::Rect;

// Starts from inverted extremes, so the first vertex sets both corners; a mesh without vertices
// would give a large negative size.
Rect Bounds(const engine::UiMesh& mesh) {
  engine::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  for (auto& v : mesh.vertices) {
    lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y)};
    hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y)};
  }
  return Rect::FromMinMax(lo, hi);
}

class UiImage : public UiFixture {};

TEST_F(UiImage, FilledImagesDrawOnlyTheirShare) {
  engine::Node* top = Build(CanvasNode(
      "Canvas", engine::Json::array(
                    {UiNode("Gauge", {{"size_delta_", {200, 100}}},
                            engine::Json::array({{{"type", "Image"}, {"fill_style_", 1}}}))})));
  Image* img = top->Find("Gauge")->Get<Image>();
  struct Case {
    FillStyle style;
    bool from_end;
    float amount;
    Rect bounds;
  };
  const Case cases[] = {
      {FillStyle::kAcross, false, 0.25f, {-100, -50, 50, 100}},
      {FillStyle::kAcross, true, 0.25f, {50, -50, 50, 100}},
      {FillStyle::kUp, false, 0.5f, {-100, -50, 200, 50}},
      {FillStyle::kUp, true, 2.0f, {-100, -50, 200, 100}},  // clamped to 1
      {FillStyle::kSweep, false, 0.25f, {0, 0, 100, 50}},   // the top-right quarter
  };
  engine::UiMesh mesh;
  for (const Case& c : cases) {
    img->fill_style_ = c.style;
    img->fill_from_end_ = c.from_end;
    img->SetFillAmount(c.amount);
    // One mesh serves all the cases, so BuildMesh has to replace the old contents: leftovers from
    // the first case would stretch the second case's box from x 50 back to -100.
    img->BuildMesh(mesh);
    Rect b = Bounds(mesh);
    EXPECT_NEAR(b.x, c.bounds.x, 1e-3f);
    EXPECT_NEAR(b.y, c.bounds.y, 1e-3f);
    EXPECT_NEAR(b.width, c.bounds.width, 1e-3f);
    EXPECT_NEAR(b.height, c.bounds.height, 1e-3f);
  }
  img->SetFillAmount(2);
  EXPECT_FLOAT_EQ(img->fill_amount(), 1);
  img->SetFillAmount(-1);
  EXPECT_FLOAT_EQ(img->fill_amount(), 0);
  img->BuildMesh(mesh);
  EXPECT_EQ(mesh.triangle_count(), 0u);
  // The amount is still 0 here and kWhole ignores it, so the full quad of two triangles comes
  // back.
  img->fill_style_ = FillStyle::kWhole;
  img->BuildMesh(mesh);
  EXPECT_EQ(mesh.triangle_count(), 2u);
}

TEST_F(UiImage, ASpriteMustNameAnExistingImage) {
  auto make = [&](const char* sprite) {
    return Build(CanvasNode(
        "Canvas", engine::Json::array(
                      {UiNode("Icon", engine::Json::object(),
                              engine::Json::array({{{"type", "Image"}, {"sprite_", sprite}}}))})));
  };
  EXPECT_THROW(make("ui/missing.png"), engine::AssetError);
  engine::Node* top = make("ui_click/project.json");  // any file under the assets serves
  ASSERT_NE(top->Find("Icon")->Get<Image>()->sprite_, nullptr);
  EXPECT_EQ(top->Find("Icon")->Get<Image>()->sprite_->path, "ui_click/project.json");
}

}  // namespace
}  // namespace ironsink_test
