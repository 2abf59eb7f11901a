/*
 * Builds canvases from JSON and compares where their rectangles land on the screen, in pixels,
 * with expected figures. The screen size and the canvas scaler give a scale factor; anchors pick a
 * place in the parent, and the scaled offset, size and pivot then fix the rectangle. Later tests
 * change pivots, sizes, node positions, the screen or a 3D parent's scale, and check that the
 * rectangles and node positions still agree. Pixel rectangles are given by their lower-left
 * corner, with y upwards.
 */
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/ui_rect.h"
#include "tests/engine/ui_fixture.h"

namespace ironsink_test {
namespace {

using engine::Json;
using engine::Node;
using engine::Rect;
using engine::UiRect;
using engine::Vec2;

// Allows a hundredth of a pixel for float rounding; the label goes into each failure message,
// since many cases share these four lines.
void ExpectRect(Rect expected, Rect got, const std::string& what) {
  EXPECT_NEAR(got.x, expected.x, 0.01f) << what;
  EXPECT_NEAR(got.y, expected.y, 0.01f) << what;
  EXPECT_NEAR(got.width, expected.width, 0.01f) << what;
  EXPECT_NEAR(got.height, expected.height, 0.01f) << what;
}

struct RectCase {
  const char* what;
  int width, height;
  Json scaler;
  Json rect;
  Rect expected;
};

class UiRectResolution : public UiFixture {};

TEST_F(UiRectResolution, AnchorsPivotsAndScalerAtSeveralScreenSizes) {
  const Json with_width = {
      {"scale_mode_", 1}, {"reference_resolution_", {1080, 1920}}, {"match_width_or_height_", 0}};
  Json with_height = with_width;
  with_height["match_width_or_height_"] = 1;
  // At 0.5 the two ratios are blended by geometric mean: on 1170 x 2532 they are 1.0833 and
  // 1.3188, giving 1.19526, so the 100-unit box measures 119.526. An arithmetic mean would give
  // 1.2010 and miss the tolerance.
  Json halfway = with_width;
  halfway["match_width_or_height_"] = 0.5;
  const Json centred = {{"size_delta_", {200, 100}}};
  // With anchors and pivot all at 1, the offset runs from the screen's top-right corner to the
  // rectangle's own. Matched by height on 1080 x 2340, the scale is 2340 / 1920 = 1.21875, so the
  // right edge is at 1080 - 20 * 1.21875 = 1055.625 and the left edge 121.875 less, at 933.75.
  const Json top_right = {{"anchor_min_", {1, 1}},
                          {"anchor_max_", {1, 1}},
                          {"pivot_", {1, 1}},
                          {"anchored_position_", {-20, -30}},
                          {"size_delta_", {100, 50}}};
  // With spread anchors the size is the anchor span plus size_delta_, so -40 leaves 720 - 40 = 680
  // of the width, with 20 free on each side.
  const Json stretched = {
      {"anchor_min_", {0, 0}}, {"anchor_max_", {1, 1}}, {"size_delta_", {-40, -40}}};
  const Json bottom_left = {{"anchor_min_", {0, 0}},
                            {"anchor_max_", {0, 0}},
                            {"pivot_", {0, 0}},
                            {"anchored_position_", {10, 10}},
                            {"size_delta_", {100, 100}}};
  const RectCase cases[] = {
      {"centred, reference size", 1080, 1920, with_width, centred, {440, 910, 200, 100}},
      {"centred, half size", 540, 960, with_width, centred, {220, 455, 100, 50}},
      {"top right, tall screen, match width",
       1080,
       2340,
       with_width,
       top_right,
       {960, 2260, 100, 50}},
      {"top right, tall screen, match height",
       1080,
       2340,
       with_height,
       top_right,
       {933.75f, 2242.5f, 121.875f, 60.9375f}},
      {"stretched, constant pixels", 720, 1280, Json::object(), stretched, {20, 20, 680, 1240}},
      {"bottom left, halfway match",
       1170,
       2532,
       halfway,
       bottom_left,
       {11.9526f, 11.9526f, 119.526f, 119.526f}},
      {"centred, constant scale 2",
       1080,
       1920,
       Json{{"scale_factor_", 2}},
       centred,
       {340, 860, 400, 200}},
  };
  for (const RectCase& c : cases) {
    screen().SetSize(c.width, c.height);
    Node* top = Build(CanvasNode("Canvas", Json::array({UiNode("Item", c.rect)}), c.scaler));
    ExpectRect(c.expected, top->Find("Item")->Get<UiRect>()->PixelRect(), c.what);
    // Each case has a canvas of its own: the old one is destroyed and a frame run before the next
    // screen size is set.
    runtime_.scene().Destroy(top);
    runtime_.RunFrame(1 / 60.0f);
  }
}

TEST_F(UiRectResolution, NestedRectanglesMeasureFromTheirParent) {
  // The parent sits by its lower-left corner; the child is anchored to the parent's top-right.
  Json child = UiNode(
      "Child", {{"anchor_min_", {1, 1}}, {"anchor_max_", {1, 1}}, {"size_delta_", {50, 50}}});
  Json parent = UiNode("Parent",
                       {{"anchor_min_", {0, 0}},
                        {"anchor_max_", {0, 0}},
                        {"pivot_", {0, 0}},
                        {"anchored_position_", {100, 200}},
                        {"size_delta_", {400, 300}}},
                       Json::array(), Json::array({child}));
  Node* top = Build(CanvasNode("Canvas", Json::array({parent})));
  UiRect* c = top->Find("Parent/Child")->Get<UiRect>();
  // The parent spans 100 to 500 in x and 200 to 500 in y, so the child's centre is at (500, 500).
  ExpectRect({475, 475, 50, 50}, c->PixelRect(), "child");

  // A new parent pivot keeps both anchored positions: the parent moves, the child follows its
  // anchor.
  UiRect* p = top->Find("Parent")->Get<UiRect>();
  // The parent's top-right corner now sits where its lower-left one was, at (100, 200), which
  // shifts it by its full size of 400 x 300.
  p->SetPivot({1, 1});
  ExpectRect({-300, -100, 400, 300}, p->PixelRect(), "parent after pivot");
  ExpectRect({75, 175, 50, 50}, c->PixelRect(), "child after parent pivot");
  EXPECT_NEAR(c->anchored_position().x, 0, 1e-3f);

  // A new parent size moves the child with its anchor and keeps its offset.
  p->SetPivot({0, 0});
  c->SetAnchoredPosition({-10, 5});
  ExpectRect({465, 480, 50, 50}, c->PixelRect(), "child offset");
  p->SetSizeDelta({200, 100});
  ExpectRect({100, 200, 200, 100}, p->PixelRect(), "parent after resize");
  // The anchor is now at (300, 300), and the offset of -10 puts the child's centre at x 290.
  EXPECT_NEAR(c->node().position().x, 290, 1e-3f);
  ExpectRect({265, 280, 50, 50}, c->PixelRect(), "child after parent resize");
}

TEST_F(UiRectResolution, NodePositionIsThePixelPositionBothWays) {
  screen().SetSize(540, 960);  // the canvas scales by 0.5
  Json scaler = {{"scale_mode_", 1}, {"reference_resolution_", {1080, 1920}}};
  // Covers the whole canvas, so its centre is the screen's, (270, 480), and the popup's centred
  // anchors measure from there.
  Json add_weight = UiNode(
      "AddWeight", {{"anchor_min_", {0, 0}}, {"anchor_max_", {1, 1}}, {"size_delta_", {0, 0}}});
  Node* top = Build(CanvasNode("Canvas", Json::array({add_weight}), scaler));

  // A popup placed by its position in pixels shows there, whatever the canvas scale.
  Node* popup = top->Find("AddWeight")->CreateChild("Popup");
  UiRect* r = popup->AddComponent<UiRect>();
  r->SetSizeDelta({80, 40});
  popup->SetPosition({300, 400 + 40, 0});
  ExpectRect({280, 430, 40, 20}, r->PixelRect(), "popup");
  // Pixels turn back into canvas units by dividing by the scale: (300 - 270) / 0.5 = 60.
  EXPECT_NEAR(r->anchored_position().x, 300 * 2 - 540, 1e-3f);

  // The other way: the rectangle's place is the node's position.
  r->SetAnchoredPosition({-100, 0});
  EXPECT_NEAR(popup->position().x, 270 - 50, 1e-3f);
  EXPECT_NEAR(popup->position().y, 480, 1e-3f);
  EXPECT_NEAR(r->PixelCenter().x, popup->position().x, 1e-3f);

  // An instance from a template, placed after Instantiate, stays where it was put.
  auto tmpl = engine::ObjectTemplate::FromText(
      runtime_.assets(),
      Json{{"node", UiNode("Weight", {{"anchored_position_", {5, 5}}, {"size_delta_", {80, 40}}})}}
          .dump(),
      "weight.json");
  Node* weight = runtime_.Instantiate(*tmpl, top->Find("AddWeight"));
  // The template's own offset of (5, 5) would put the centre at (272.5, 482.5); the position set
  // here must win and survive the next frame.
  weight->SetPosition({100, 200, 0});
  runtime_.RunFrame(1 / 60.0f);
  Vec2 centre = weight->Get<UiRect>()->PixelCenter();
  EXPECT_NEAR(centre.x, 100, 1e-3f);
  EXPECT_NEAR(centre.y, 200, 1e-3f);
}

TEST_F(UiRectResolution, ANewScreenSizeKeepsAnchoredPlaces) {
  Json corner = UiNode("Corner", {{"anchor_min_", {1, 1}},
                                  {"anchor_max_", {1, 1}},
                                  {"pivot_", {1, 1}},
                                  {"anchored_position_", {-20, -30}},
                                  {"size_delta_", {100, 50}}});
  Node* top = Build(CanvasNode("Canvas", Json::array({corner})));
  Node* n = top->Find("Corner");
  // The pivot is the top-right corner, so the node's position is that corner: 1080 - 20 = 1060.
  EXPECT_NEAR(n->position().x, 1060, 1e-3f);
  screen().SetSize(720, 1280);
  // Moved at once, before any frame runs.
  EXPECT_NEAR(n->position().x, 700, 1e-3f);
  EXPECT_NEAR(n->position().y, 1250, 1e-3f);
  EXPECT_NEAR(top->position().x, 360, 1e-3f);
  Vec2 a = n->Get<UiRect>()->anchored_position();
  EXPECT_NEAR(a.x, -20, 1e-3f);
  EXPECT_NEAR(a.y, -30, 1e-3f);
}

TEST_F(UiRectResolution, AScreenCanvasUnderAScaled3dNodeKeepsPixelSizes) {
  // A countdown on a growing 3D node: a 360 x 120 box hung from the top, a gauge along its
  // lowest fifth and a label over the rest.
  Json box = UiNode(
      "TimeCount",
      {{"anchor_min_", {0.5, 1}},
       {"anchor_max_", {0.5, 1}},
       {"pivot_", {0.5, 1}},
       {"anchored_position_", {0, -260}},
       {"size_delta_", {360, 120}}},
      Json::array(),
      Json::array(
          {UiNode("Gauge",
                  {{"anchor_min_", {0, 0}}, {"anchor_max_", {1, 0.2}}, {"size_delta_", {0, 0}}}),
           UiNode("Label",
                  {{"anchor_min_", {0, 0.2}}, {"anchor_max_", {1, 1}}, {"size_delta_", {0, 0}}})}));
  Json body = {{"name", "Body"},
               {"position", {4, 0, 7}},
               {"scale", {2, 2, 2}},
               {"children", Json::array({CanvasNode("CanvasTime", Json::array({box}))})}};
  Node* top = Build(body);
  screen().SetSize(540, 960);
  // On the 540 x 960 screen the box has its top at 960 - 260 = 700, its bottom at 580 and its left
  // edge at 270 - 180 = 90. The gauge takes 0.2 * 120 = 24 of the height and the label the other
  // 96, whatever the body's scale.
  const Rect gauge{90, 580, 360, 24};
  const Rect label{90, 604, 360, 96};
  for (float scale : {2.0f, 3.5f, 0.5f}) {
    top->SetLocalScale({scale, scale, scale});
    runtime_.RunFrame(1 / 60.0f);
    const std::string at = " at body scale " + std::to_string(scale);
    ExpectRect(gauge, top->Find("CanvasTime/TimeCount/Gauge")->Get<UiRect>()->PixelRect(),
               "gauge" + at);
    ExpectRect(label, top->Find("CanvasTime/TimeCount/Label")->Get<UiRect>()->PixelRect(),
               "label" + at);
  }
}

TEST_F(UiRectResolution, RootCanvasFindsItsScalerThroughNesting) {
  Json inner = {
      {"name", "Inner"},
      {"components",
       Json::array({{{"type", "Canvas"}, {"own_sort_order_", true}, {"sort_order_", 4}}})},
      {"children", Json::array({UiNode("Leaf", Json::object())})}};
  // The 1080 x 1920 screen is twice this reference in both directions, so the factor is 2 whatever
  // the match setting.
  Json scaler = {{"scale_mode_", 1}, {"reference_resolution_", {540, 960}}};
  Node* top = Build(CanvasNode("Canvas", Json::array({inner}), scaler, 1));
  engine::Canvas* leaf_canvas = engine::Canvas::Nearest(*top->Find("Inner/Leaf"));
  ASSERT_NE(leaf_canvas, nullptr);
  EXPECT_EQ(&leaf_canvas->node(), top->Find("Inner"));
  EXPECT_FALSE(leaf_canvas->IsRoot());
  EXPECT_EQ(leaf_canvas->root_canvas(), top->Get<engine::Canvas>());
  EXPECT_EQ(leaf_canvas->scaler(), top->Get<engine::CanvasScaler>());
  EXPECT_FLOAT_EQ(leaf_canvas->scale_factor(), 2);
  EXPECT_EQ(leaf_canvas->effective_sort_order(), 4);
  // Without an order of its own the nested canvas falls back to the root's, which is 1.
  leaf_canvas->own_sort_order_ = false;
  EXPECT_EQ(leaf_canvas->effective_sort_order(), 1);
}

}  // namespace
}  // namespace ironsink_test
