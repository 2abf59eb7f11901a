// The safe-area components: the four unsafe bands, in pixels and in a canvas's reference
// units, the anchors fitted to the safe area, refits only on a new screen size, and the root
// canvas lookup behind them.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/ui_rect.h"
#include "tests/ui/adapt_fixture.h"
#include "ui/adapt/rect_transform_util.h"
#include "ui/adapt/safe_space.h"
#include "ui/adapt/simple_safe_area.h"

namespace {

using Lib::SafeSpace;
using Type = SafeSpace::SafeAreaType;

// Builds its UI from content text, so the components are loaded and run by frames as they would be
// in a scene; the tests then read the results back from the UiRects.
class AdaptSafeAreaTest : public adapt_test::AdaptFixture {
 protected:
  // A root canvas scaled against 1080 × 1920, with a spacer per band and a safe-area panel.
  engine::Node* BuildUi() {
    // Both anchors are the same point, so the rectangle does not stretch with its parent and its
    // size is exactly size_delta, which the tests read.
    auto spacer = [](const char* name, int type, engine::Json anchor) {
      return engine::Json{{"name", name},
                          {"components",
                           {{{"type", "UiRect"}, {"anchor_min_", anchor}, {"anchor_max_", anchor}},
                            {{"type", "SafeSpace"}, {"safeAreaType", type}}}}};
    };
    // The panel's anchors start at the full canvas with a size_delta_ of -20 on both axes. That
    // margin lets a test tell moved anchors from changed offsets.
    return Build({{"name", "Canvas"},
                  {"components",
                   {{{"type", "Canvas"}},
                    {{"type", "CanvasScaler"},
                     {"scale_mode_", 1},
                     {"reference_resolution_", {1080, 1920}}}}},
                  {"children",
                   {spacer("Top", 0, {0.5, 1}),
                    spacer("Bottom", 1, {0.5, 0}),
                    spacer("Left", 2, {0, 0.5}),
                    spacer("Right", 3, {1, 0.5}),
                    {{"name", "Panel"},
                     {"components",
                      {{{"type", "UiRect"},
                        {"anchor_min_", {0, 0}},
                        {"anchor_max_", {1, 1}},
                        {"size_delta_", {-20, -20}}},
                       {{"type", "SimpleSafeArea"}}}}}}}});
  }
  // The path must name a node of the built tree, because the result of Find is used without a
  // check.
  engine::UiRect* Rect(engine::Node* ui, const char* path) {
    return ui->Find(path)->Get<engine::UiRect>();
  }
};

TEST_F(AdaptSafeAreaTest, BandsInPixelsFractionsAndReferenceUnitsOnTheThreeShapes) {
  struct Row {
    Type type;
    engine::Vec2 pixels[3];  // per shape in kShapes
  };
  // Rectangles count y up from the bottom. On the notch phone the safe area runs from 102 to 102 +
  // 2325 = 2427, so the bottom band is 102 high and the top one 2532 - 2427 = 105. The side bands
  // have no width, since the safe area spans the screen, and take its height. The other two shapes
  // are all safe, so their top and bottom bands are 0 high.
  const Row rows[] = {
      {Type::Top, {{1170, 105}, {1536, 0}, {1080, 0}}},
      {Type::Bottom, {{1170, 102}, {1536, 0}, {1080, 0}}},
      {Type::Left, {{0, 2325}, {0, 2048}, {0, 1920}}},
      {Type::Right, {{0, 2325}, {0, 2048}, {0, 1920}}},
  };
  // This scaler sits on no node; the conversion is checked from its reference resolution without
  // building a canvas or running a frame.
  engine::CanvasScaler scaler;
  scaler.reference_resolution_ = {1080, 1920};
  // The 3 has to match both kShapes and Row::pixels, which are read with the same index; a shape
  // added to kShapes needs a new column in the table too.
  for (int s = 0; s < 3; ++s) {
    const auto& shape = adapt_test::kShapes[s];
    SCOPED_TRACE(shape.name);
    Use(shape);
    float w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
    for (const Row& row : rows) {
      SCOPED_TRACE(static_cast<int>(row.type));
      engine::Vec2 px = row.pixels[s];
      // Whole pixel counts are exact in a float, so this compares without a tolerance, unlike the
      // scaled sizes below.
      EXPECT_EQ(SafeSpace::GetSize(screen(), row.type), px);
      engine::Vec2 frac = SafeSpace::GetSizeScale(screen(), row.type);
      EXPECT_FLOAT_EQ(frac.x, px.x / w);
      EXPECT_FLOAT_EQ(frac.y, px.y / h);
      // Each axis is scaled by its own ratio of reference to screen. For the notch phone's top
      // band, 105 / 2532 * 1920 gives about 79.62 units, and the full width of 1170 becomes 1080.
      engine::Vec2 ref = SafeSpace::GetSizeScaledByCanvasScale(screen(), &scaler, row.type);
      EXPECT_NEAR(ref.x, px.x / w * 1080, 1e-3);
      EXPECT_NEAR(ref.y, px.y / h * 1920, 1e-3);
      // With a null scaler the size comes back in plain pixels.
      engine::Vec2 plain = SafeSpace::GetSizeScaledByCanvasScale(screen(), nullptr, row.type);
      EXPECT_NEAR(plain.x, px.x, 1e-3);
      EXPECT_NEAR(plain.y, px.y, 1e-3);
    }
    // A value outside the four bands must give a zero size, not the size of some band.
    EXPECT_EQ(SafeSpace::GetSize(screen(), static_cast<Type>(7)), (engine::Vec2{0, 0}));
  }
}

TEST_F(AdaptSafeAreaTest, SpacersAndPanelFitInTheFirstFrameAndKeepTheWholeUiInsideTheSafeArea) {
  for (const auto& shape : adapt_test::kShapes) {
    SCOPED_TRACE(shape.name);
    Use(shape);
    engine::Node* ui = BuildUi();
    // A single frame has to be enough: a fit that came a frame late would fail the checks below.
    Frames();
    engine::Rect safe = screen().safe_area();
    bool notch = shape.safe_area.width > 0;
    // The notch phone: 1080 × 1920 × (105, 102) / 2532 in reference units.
    EXPECT_NEAR(Rect(ui, "Top")->size_delta().y, notch ? 1920.0f * 105 / 2532 : 0, 1e-3);
    // The top band is as wide as the screen, so in reference units it is 1080 on all three shapes.
    EXPECT_NEAR(Rect(ui, "Top")->size_delta().x, 1080, 1e-3);
    EXPECT_NEAR(Rect(ui, "Bottom")->size_delta().y, notch ? 1920.0f * 102 / 2532 : 0, 1e-3);
    EXPECT_NEAR(Rect(ui, "Left")->size_delta().x, 0, 1e-3);

    engine::UiRect* panel = Rect(ui, "Panel");
    // The anchors are the safe rectangle as fractions of the screen. On the notch phone the y
    // anchors are 102 / 2532, about 0.040, and 2427 / 2532, about 0.959.
    EXPECT_FLOAT_EQ(panel->anchor_min().x, safe.x / shape.width);
    EXPECT_FLOAT_EQ(panel->anchor_min().y, safe.y / shape.height);
    EXPECT_FLOAT_EQ(panel->anchor_max().x, (safe.x + safe.width) / shape.width);
    EXPECT_FLOAT_EQ(panel->anchor_max().y, (safe.y + safe.height) / shape.height);
    EXPECT_EQ(panel->size_delta(), (engine::Vec2{-20, -20}));  // offsets left as they were
    engine::Rect r = panel->PixelRect();
    EXPECT_GE(r.x, safe.x - 0.01f);
    EXPECT_GE(r.y, safe.y - 0.01f);
    EXPECT_LE(r.x + r.width, safe.x + safe.width + 0.01f);
    EXPECT_LE(r.y + r.height, safe.y + safe.height + 0.01f);
    // The old tree goes before the next shape is set, so each pass measures a newly built UI that
    // has not been fitted before.
    runtime_.scene().Destroy(ui);
    Frames();
  }
}

TEST_F(AdaptSafeAreaTest, ANewScreenSizeOrSafeAreaRefits) {
  engine::Node* ui = BuildUi();
  Frames();
  auto* top = ui->Find("Top")->Get<SafeSpace>();
  auto* panel = ui->Find("Panel")->Get<SimpleSafeArea>();
  // pre_w and pre_h hold the screen size of the last fit, here the 1080 × 1920 set by the fixture.
  EXPECT_EQ(top->pre_w, 1080);
  EXPECT_EQ(panel->pre_h, 1920);
  // A frame with the same size and safe area does nothing.
  Rect(ui, "Top")->SetSizeDelta({5, 5});
  // The size of (5, 5) written above fits no band, so it survives this frame only if nothing is
  // refitted.
  Frames();
  EXPECT_EQ(Rect(ui, "Top")->size_delta(), (engine::Vec2{5, 5}));
  // A new safe area at the same size (a phone turned, its notch moved) does.
  screen().SetSafeArea({0, 100, 1080, 1700});
  Frames();
  // The safe area now ends at 100 + 1700 = 1800, which leaves a top band of 1920 - 1800 = 120
  // pixels. Screen and reference height are equal here, so it is 120 units as well.
  EXPECT_NEAR(Rect(ui, "Top")->size_delta().y, 1920.0f * 120 / 1920, 1e-3);
  EXPECT_NEAR(Rect(ui, "Panel")->anchor_max().y, 1800.0f / 1920, 1e-6);
  EXPECT_NEAR(Rect(ui, "Panel")->anchor_min().y, 100.0f / 1920, 1e-6);
  // And so does a new size.
  Use(adapt_test::kShapes[0]);
  Frames();
  EXPECT_NEAR(Rect(ui, "Top")->size_delta().y, 1920.0f * 105 / 2532, 1e-3);
  EXPECT_NEAR(Rect(ui, "Panel")->anchor_min().y, 102.0f / 2532, 1e-6);
  EXPECT_EQ(top->pre_w, 1170);
  EXPECT_TRUE(log_.empty());
}

TEST_F(AdaptSafeAreaTest, ASpacerWithoutACanvasOrScalerStaysAsItIsAndWaitsForTheNextSize) {
  // Two ways to lack a scale: this spacer has no canvas above it, while the next one has a canvas
  // without a scaler. The size of (7, 7) shows whether either was touched.
  engine::Node* bare = Build({{"name", "Loose"},
                              {"components",
                               {{{"type", "UiRect"}, {"size_delta_", {7, 7}}},
                                {{"type", "SafeSpace"}, {"safeAreaType", 0}}}}});
  engine::Node* unscaled = Build({{"name", "Plain"},
                                  {"components", {{{"type", "Canvas"}}}},
                                  {"children",
                                   {{{"name", "Spacer"},
                                     {"components",
                                      {{{"type", "UiRect"}, {"size_delta_", {7, 7}}},
                                       {{"type", "SafeSpace"}, {"safeAreaType", 0}}}}}}}});
  Use(adapt_test::kShapes[0]);
  // Three frames leave a single error in the log, so a failed fit is not tried again while the
  // screen stays the same. The spacer under the plain canvas fails without a message.
  Frames(3);
  EXPECT_EQ(bare->Get<engine::UiRect>()->size_delta(), (engine::Vec2{7, 7}));
  EXPECT_EQ(unscaled->Find("Spacer")->Get<engine::UiRect>()->size_delta(), (engine::Vec2{7, 7}));
  EXPECT_EQ(log_,
            std::vector<std::string>{"error: RectTransformUtil.GetRootCanvas: Canvas not found"});
  // Adding the scaler now changes nothing until the screen size changes again.
  unscaled->AddComponent<engine::CanvasScaler>()->reference_resolution_ = {1080, 1920};
  Frames();
  EXPECT_EQ(unscaled->Find("Spacer")->Get<engine::UiRect>()->size_delta(), (engine::Vec2{7, 7}));
  // One pixel less in height is enough to count as a new size. The top band becomes 2531 - 2427 =
  // 104 pixels.
  screen().SetSize(1170, 2531);  // the safe area (0, 102, 1170, 2325) stays
  Frames();
  EXPECT_NEAR(unscaled->Find("Spacer")->Get<engine::UiRect>()->size_delta().y, 1920.0f * 104 / 2531,
              1e-3);
}

TEST_F(AdaptSafeAreaTest, TheRootCanvasIsTheOutermostOfTheNesting) {
  engine::Node* ui = Build(
      {{"name", "Root"},
       {"components", {{{"type", "Canvas"}}, {{"type", "CanvasScaler"}}}},
       {"children",
        {{{"name", "Inner"},
          {"components", {{{"type", "UiRect"}}, {{"type", "Canvas"}, {"own_sort_order_", true}}}},
          {"children", {{{"name", "Leaf"}, {"components", {{{"type", "UiRect"}}}}}}}}}}});
  // The leaf's nearest canvas is Inner, so a lookup that stopped at the first canvas found would
  // fail here.
  auto* leaf = ui->Find("Inner/Leaf")->Get<engine::UiRect>();
  EXPECT_EQ(Lib::RectTransformUtil::GetRootCanvas(*leaf), ui->Get<engine::Canvas>());
  EXPECT_EQ(Lib::RectTransformUtil::GetRootCanvasScaler(*leaf), ui->Get<engine::CanvasScaler>());
  engine::Node* lone = Build({{"name", "Lone"}, {"components", {{{"type", "UiRect"}}}}});
  EXPECT_EQ(Lib::RectTransformUtil::GetRootCanvasScaler(*lone->Get<engine::UiRect>()), nullptr);
  // The whole log is compared, so this also shows that the two lookups from the leaf reported
  // nothing.
  EXPECT_EQ(log_,
            std::vector<std::string>{"error: RectTransformUtil.GetRootCanvas: Canvas not found"});
}

}  // namespace
