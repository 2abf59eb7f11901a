// The draw registry: what it holds after enabling, disabling, deactivating, reparenting,
// adding and destroying, against a walk of the scene; and the renderer drawing from it in the
// order of the tree and the canvases.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/project_settings.h"
#include "engine/effects/mesh_renderer.h"
#include "engine/effects/particle_emitter.h"
#include "engine/loop/runtime.h"
#include "engine/mesh/mesh_holder.h"
#include "engine/render/directional_light.h"
#include "engine/render/draw_registry.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"
#include "engine/view/camera.h"
#include "tests/render/render_fixture.h"

namespace ironsink_test {
namespace {

using engine::Node;

// "path#index" of a component: its node's path and its place among the node's components.
std::string Name(const engine::Component& c) {
  const Node& n = c.node();
  std::size_t i = 0;
  while (i < n.component_count() && n.component(i) != &c)
    ++i;
  return n.Path() + "#" + std::to_string(i);
}

template <class T>
std::vector<std::string> Names(const std::vector<T*>& list) {
  std::vector<std::string> out;
  for (const T* c : list)
    out.push_back(Name(*c));
  return out;
}

// What a walk of the whole scene finds enabled on active nodes, in tree order.
template <class T>
std::vector<std::string> Walked(const engine::Scene& scene) {
  std::vector<T*> enabled;
  for (T* c : scene.FindAll<T>())
    if (c->is_active_and_enabled()) enabled.push_back(c);
  return Names(enabled);
}

class DrawRegistryTest : public ::testing::Test {
 protected:
  DrawRegistryTest() {
    engine::Scene& s = scene();
    Node* first = s.CreateNode("First");
    first->AddComponent<engine::DirectionalLight>();
    Node* group = s.CreateNode("Group");
    for (const char* name : {"A", "B", "C"}) {
      Node* n = group->CreateChild(name);
      n->AddComponent<engine::MeshRenderer>();
    }
    // Drawables below a node whose own drawable is not its first component.
    group->Find("B")->AddComponent<engine::MeshHolder>();
    group->Find("B")->CreateChild("Inner")->AddComponent<engine::MeshHolder>();
    group->Find("C")->AddComponent<engine::ParticleEmitter>();
    Node* cam = s.CreateNode("Cam");
    cam->AddComponent<engine::Camera>();
    cam->AddComponent<engine::DirectionalLight>();
    Node* ui = s.CreateNode("UI");
    ui->AddComponent<engine::Canvas>();
    for (const char* name : {"Back", "Label"}) {
      Node* n = ui->CreateChild(name);
      n->AddComponent<engine::UiRect>();
      n->AddComponent<engine::Image>();
    }
    ui->Find("Label")->AddComponent<engine::TextLabel>();  // a second graphic on one node
    Node* icon = ui->Find("Back")->CreateChild("Icon");
    icon->AddComponent<engine::UiRect>();
    icon->AddComponent<engine::Image>();
  }

  engine::Scene& scene() { return runtime_.scene(); }
  engine::DrawRegistry& registry() { return runtime_.Service<engine::DrawRegistry>(); }
  Node* Find(const char* path) { return scene().Find(path); }
  void EndFrame() { runtime_.RunFrame(1.0f / 60); }

  void ExpectSameAsWalk() {
    registry().Order();
    const engine::Scene& s = scene();
    EXPECT_EQ(Names(registry().mesh_renderers()), Walked<engine::MeshRenderer>(s));
    EXPECT_EQ(Names(registry().mesh_holders()), Walked<engine::MeshHolder>(s));
    EXPECT_EQ(Names(registry().particle_emitters()), Walked<engine::ParticleEmitter>(s));
    EXPECT_EQ(Names(registry().lights()), Walked<engine::DirectionalLight>(s));
    EXPECT_EQ(Names(registry().cameras()), Walked<engine::Camera>(s));
    EXPECT_EQ(Names(registry().ui_graphics()), Walked<engine::UiGraphic>(s));
  }

  engine::Runtime runtime_{engine::ProjectSettings(), IRONSINK_TEST_DATA, nullptr};
};

TEST_F(DrawRegistryTest, HoldsWhatAWalkFindsInTreeOrderThroughEveryKindOfChange) {
  struct Step {
    const char* what;
    std::function<void()> apply;
  };
  const std::vector<Step> steps = {
      {"as built", [] {}},
      {"a renderer disabled",
       [&] { Find("Group/B")->Get<engine::MeshRenderer>()->SetEnabled(false); }},
      {"a subtree deactivated", [&] { Find("Group")->SetActive(false); }},
      {"a component enabled on an inactive node",
       [&] { Find("Group/B")->Get<engine::MeshRenderer>()->SetEnabled(true); }},
      {"the subtree active again", [&] { Find("Group")->SetActive(true); }},
      {"moved under a later node", [&] { Find("Group/A")->SetParent(Find("Cam")); }},
      {"moved to the top level", [&] { Find("Group/B")->SetParent(nullptr); }},
      {"a top-level node moved under an earlier one",
       [&] { Find("Cam")->SetParent(Find("First")); }},
      {"added to the first node", [&] { Find("First")->AddComponent<engine::MeshRenderer>(); }},
      {"a child of the first node made",
       [&] { Find("First")->CreateChild("Late")->AddComponent<engine::Camera>(); }},
      {"the first light disabled",
       [&] { Find("First")->Get<engine::DirectionalLight>()->SetEnabled(false); }},
      {"the first graphic of a node disabled",
       [&] { Find("UI/Label")->Get<engine::Image>()->SetEnabled(false); }},
      {"a subtree destroyed",
       [&] {
         scene().Destroy(Find("First"));
         EndFrame();
       }},
      {"a node with a disabled component destroyed",
       [&] {
         scene().Destroy(Find("UI/Label"));
         EndFrame();
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.apply();
    ExpectSameAsWalk();
  }
  // The end state, spelled out: First (with Cam and A below it) is gone, B went to the top.
  EXPECT_EQ(Names(registry().mesh_renderers()), (std::vector<std::string>{"Group/C#0", "B#0"}));
  EXPECT_TRUE(registry().cameras().empty());
  EXPECT_EQ(Names(registry().ui_graphics()),
            (std::vector<std::string>{"UI/Back#1", "UI/Back/Icon#1"}));
}

TEST_F(DrawRegistryTest, LaterAdditionsTakeTheirPlaceInTheTree) {
  registry().Order();
  // Joins last, sits first.
  Node* early = Find("Group")->Find("A")->CreateChild("Early");
  early->AddComponent<engine::MeshRenderer>();
  registry().Order();
  EXPECT_EQ(Names(registry().mesh_renderers()),
            (std::vector<std::string>{"Group/A#0", "Group/A/Early#0", "Group/B#0", "Group/C#0"}));
  // Disabled and enabled again: still in its place.
  early->Get<engine::MeshRenderer>()->SetEnabled(false);
  early->Get<engine::MeshRenderer>()->SetEnabled(true);
  registry().Order();
  EXPECT_EQ(Names(registry().mesh_renderers())[1], "Group/A/Early#0");
}

// Two overlapping squares on one canvas; the later in the tree is on top.
class RegistryDrawTest : public RenderFixture {
 protected:
  static constexpr Rgb kRed{255, 0, 0};
  static constexpr Rgb kBlue{0, 0, 255};
  static constexpr Rgb kGreen{0, 255, 0};

  void SetUp() override {
    RenderFixture::SetUp();
    if (IsSkipped()) return;
    Node* cam = runtime().scene().CreateNode("Cam");
    cam->SetPosition({0, 0, -5});
    cam->AddComponent<engine::Camera>();
    box_ = runtime().scene().CreateNode("Box");
    box_->AddComponent<engine::MeshRenderer>()->SetColor({1, 1, 0, 1});
    canvas_ = runtime().scene().CreateNode("Canvas");
    canvas_->AddComponent<engine::Canvas>();
    Square(canvas_, "Red", {1, 0, 0, 1});
    Square(canvas_, "Blue", {0, 0, 1, 1});
    Node* front = canvas_->CreateChild("Front");
    auto* r = front->AddComponent<engine::UiRect>();
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 1});
    r->SetSizeDelta({0, 0});
  }

  static engine::Image* Square(Node* parent, const std::string& name, engine::Color color) {
    Node* n = parent->CreateChild(name);
    auto* r = n->AddComponent<engine::UiRect>();
    r->SetSizeDelta({100, 100});
    auto* image = n->AddComponent<engine::Image>();
    image->SetColor(color);
    return image;
  }

  Rgb Centre() {
    Picture p = Draw();
    return p.At(kWidth / 2, kHeight / 2);
  }
  // A yellow pixel of the box, well away from the squares.
  bool BoxShows() {
    Picture p = Draw();
    return p.Count(0, kHeight / 2 - 150, kWidth, kHeight / 2 - 60,
                   [](Rgb c) { return c.r > 120 && c.g > 120 && c.b < 60; }) > 0;
  }

  Node* box_ = nullptr;
  Node* canvas_ = nullptr;
};

TEST_F(RegistryDrawTest, DrawsWhatIsEnabledInTreeAndCanvasOrder) {
  EXPECT_TRUE(Near(Centre(), kBlue));
  EXPECT_EQ(renderer().stats().ui_graphics, 2);

  // Moved after Blue in the tree: now on top.
  canvas_->Find("Red")->SetParent(canvas_->Find("Front"), false);
  EXPECT_TRUE(Near(Centre(), kRed));

  canvas_->Find("Front/Red")->Get<engine::Image>()->SetEnabled(false);
  EXPECT_TRUE(Near(Centre(), kBlue));
  EXPECT_EQ(renderer().stats().ui_graphics, 1);

  runtime().scene().Destroy(canvas_->Find("Blue"));
  canvas_->Find("Front/Red")->Get<engine::Image>()->SetEnabled(true);
  EXPECT_TRUE(Near(Centre(), kRed));
  EXPECT_EQ(renderer().stats().ui_graphics, 1);

  // A nested canvas before Front in the tree: below it, until it sorts higher on its own.
  Node* overlay = canvas_->CreateChild("Overlay");
  auto* nested = overlay->AddComponent<engine::Canvas>();
  Square(overlay, "Green", {0, 1, 0, 1});
  Node* front = canvas_->Find("Front");
  front->SetParent(nullptr, false);
  front->SetParent(canvas_, false);
  EXPECT_TRUE(Near(Centre(), kRed));
  nested->own_sort_order_ = true;
  nested->sort_order_ = 1;
  EXPECT_TRUE(Near(Centre(), kGreen));
  nested->sort_order_ = -1;
  EXPECT_TRUE(Near(Centre(), kRed));

  // The 3D part goes the same way.
  EXPECT_TRUE(BoxShows());
  box_->SetActive(false);
  EXPECT_FALSE(BoxShows());
  EXPECT_EQ(renderer().stats().mesh_instances, 0);
  box_->SetActive(true);
  EXPECT_TRUE(BoxShows());
  runtime().scene().Destroy(box_);
  EXPECT_FALSE(BoxShows());
}

}  // namespace
}  // namespace ironsink_test
