/*
 * Checks which graphics a screen point hits and in what order, front to back. SetUp builds two
 * canvases of nested squares around the screen centre (540, 960), sized so that moving the point
 * sideways drops them one by one. HitsAt turns the hits into node paths, which the tests compare
 * with the expected stacking.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/class_table.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_rect.h"
#include "tests/engine/ui_fixture.h"

namespace ironsink_test {
namespace {

using engine::Json;
using engine::Node;

// Draws nothing and still takes hits.
class SilentGraphic : public engine::UiGraphic {
 public:
  void BuildMesh(engine::UiMesh& mesh) const override { mesh.Clear(); }
};

// Without anchors given, the square sits at its parent's centre, so side 50 reaches 25 units each
// way.
Json Centred(const std::string& name, float side, Json image = {{"type", "Image"}},
             Json children = Json::array()) {
  return UiFixture::UiNode(name, {{"size_delta_", {side, side}}}, Json::array({image}), children);
}

class UiHitTestOrder : public UiFixture {
 protected:
  void SetUp() override {
    // A nested canvas with its own sort order, which lifts Badge above both root canvases although
    // it sits deep inside Back.
    Json overlay = {
        {"name", "Overlay"},
        {"components",
         Json::array({{{"type", "Canvas"}, {"own_sort_order_", true}, {"sort_order_", 5}}})},
        {"children", Json::array({Centred("Badge", 10)})}};
    Json panel =
        UiNode("Panel", {{"anchor_min_", {0, 0}}, {"anchor_max_", {1, 1}}, {"size_delta_", {0, 0}}},
               Json::array({{{"type", "Image"}}}), Json::array({Centred("Child", 200), overlay}));
    Json hidden = Centred("Hidden", 300);
    hidden["active"] = false;
    back_ = Build(CanvasNode(
        "Back",
        Json::array({panel, Centred("Sibling", 100),
                     Centred("NoRay", 300, {{"type", "Image"}, {"takes_hits_", false}}),
                     Centred("Off", 300, {{"type", "Image"}, {"enabled", false}}), hidden})));
    // Both root canvases have sort order 0; Front is built second and so lies above Back.
    front_ = Build(CanvasNode("Front", Json::array({Centred("Top", 50)})));
  }

  std::vector<std::string> HitsAt(engine::Vec2 p) {
    std::vector<engine::UiHit> hits;
    ui().HitTest(p, hits);
    std::vector<std::string> names;
    for (auto& h : hits)
      names.push_back(h.graphic->node().Path());
    return names;
  }

  Node* back_ = nullptr;
  Node* front_ = nullptr;
};

TEST_F(UiHitTestOrder, TopmostFirstBySortOrderThenHierarchy) {
  using V = std::vector<std::string>;
  const engine::Vec2 centre{540, 960};
  // Within a canvas a later sibling comes before an earlier one, and a child before its parent.
  EXPECT_EQ(HitsAt(centre), (V{"Back/Panel/Overlay/Badge", "Front/Top", "Back/Sibling",
                               "Back/Panel/Child", "Back/Panel"}));
  EXPECT_EQ(HitsAt({10, 10}), (V{"Back/Panel"}));
  // x = 566 is just past Top, which ends at 565, while Sibling reaches 590 and Child 640.
  EXPECT_EQ(HitsAt({540 + 26, 960}), (V{"Back/Sibling", "Back/Panel/Child", "Back/Panel"}));
  // The rectangle's edge counts as inside.
  EXPECT_EQ(HitsAt({540 + 25, 960}).at(0), "Front/Top");

  // Raising Back puts its graphics above Front; Badge keeps its own order of 5 and stays first.
  back_->Get<engine::Canvas>()->sort_order_ = 1;
  EXPECT_EQ(HitsAt(centre), (V{"Back/Panel/Overlay/Badge", "Back/Sibling", "Back/Panel/Child",
                               "Back/Panel", "Front/Top"}));

  // Inactive, disabled and non-target graphics never count; bring them in and they do.
  back_->Find("Hidden")->SetActive(true);
  back_->Find("NoRay")->Get<engine::Image>()->takes_hits_ = true;
  back_->Find("Off")->Get<engine::Image>()->SetEnabled(true);
  // x = 660 is beyond Child's edge at 640 but inside the three 300-wide squares, which reach 690.
  EXPECT_EQ(HitsAt({540 + 120, 960}), (V{"Back/Hidden", "Back/Off", "Back/NoRay", "Back/Panel"}));

  // A whole canvas switched off takes no hits.
  back_->SetActive(false);
  EXPECT_EQ(HitsAt(centre), (V{"Front/Top"}));
  EXPECT_EQ(ui().TopmostAt({10, 10}), nullptr);
}

TEST_F(UiHitTestOrder, AGraphicThatDrawsNothingStillTakesHits) {
  Node* n = front_->CreateChild("Silent");
  n->AddComponent<engine::UiRect>()->SetSizeDelta({20, 20});
  auto* silent = n->AddComponent<SilentGraphic>();
  engine::UiMesh mesh;
  // The mesh starts with a quad so that finding it empty proves BuildMesh cleared it.
  mesh.AddQuad({0, 0}, {1, 1}, {});
  silent->BuildMesh(mesh);
  EXPECT_TRUE(mesh.vertices.empty());
  // Index 0 is Badge; Silent follows, ahead of Top, because it was added to Front later.
  EXPECT_EQ(HitsAt({540, 960}).at(1), "Front/Silent");
  EXPECT_TRUE(ui().IsOverUi({545, 965}));
}

}  // namespace
}  // namespace ironsink_test
