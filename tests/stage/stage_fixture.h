// The stage controller from the game's own content (templates/game/stage_controller) with
// the camera rigs and the two UI roots a stage view would give it, on simulated time.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/project_settings.h"
#include "engine/loop/runtime.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/node.h"
#include "engine/scene/object_template.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"
#include "engine/view/camera.h"
#include "hole/get_collider.h"
#include "hole/hole_controller.h"
#include "stage/stage_controller.h"
#include "tests/support/game_project.h"
#include "tests/support/scene_fixture.h"

namespace stage_testing {

using test_support::GameProject;

// Sets up a scene in the constructor: the camera rigs and UI tree come first, then the stage
// controller is instantiated from its template and handed both, along with two recording
// callbacks. No stage is created here, so a test that needs one calls CreateStage and then steps
// the runtime. Tests work on the controller and hole through the raw pointers kept here, and reach
// nodes that a step may destroy through Live.
class StageFixture : public test_support::SceneFixture {
 protected:
  StageFixture() : SceneFixture(GameProject()) {
    engine::Scene& s = runtime_.scene();
    hole_rig_ = Rig("HoleCamera", {0, 14, -9}, 55, true);
    battle_rig_ = Rig("BattleCamera", {0, 14, -9}, 55, false);

    engine::Node* canvas = s.CreateNode("UI");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::UiRect>();
    ui_hole_ = Ui("Hole", canvas);
    // Left without children: the capture tests count what appears under these two, popups under
    // AddWeight and banners under SizeUp.
    for (const char* name : {"AddWeight", "SizeUp"})
      Ui(name, ui_hole_);
    Ui("TimeUp", ui_hole_)->SetActive(false);
    ui_battle_ = Ui("Battle", canvas);
    for (const char* name : {"BattleStart", "TMP_Context", "TapContext", "Victory", "Lose"})
      Ui(name, ui_battle_);
    // The innermost call runs first, so this gives Battle/Pound/Size/TMP_Pound; the Timer line
    // below nests the same way.
    Label(Ui("Size", Ui("Pound", ui_battle_)), "TMP_Pound");
    engine::Node* gauge_hp = Ui("GaugeHP", Ui("BossHp", ui_battle_));
    gauge_hp->AddComponent<engine::Image>();
    Label(gauge_hp, "TMP_HP");
    Ui("TimeGauge", Ui("Size", Ui("Timer", ui_battle_)))->AddComponent<engine::Image>();

    auto tmpl = runtime_.assets().Load<engine::ObjectTemplate>("templates/game/stage_controller");
    engine::Node* node = tmpl->Instantiate(s);
    stage_ = node->Get<StageController>();
    stage_->SetCamera(hole_rig_, battle_rig_);
    stage_->SetGameUI(ui_hole_, ui_battle_);
    // Phases are appended in call order with repeats kept, so a test can check both sequence and
    // count.
    stage_->SetCallBackArrivalUI([this](const std::string& phase) { arrivals_.push_back(phase); });
    stage_->SetCallBackEraseUpgrade([this] { ++erased_; });
    // The path starts at the template's root and must match its node names, since the next line
    // uses the result straight away.
    hole_node_ = node->Find("Size/Center/Rot/Stage/Holes/HoleParent");
    hole_ = hole_node_->Get<HoleController>();
  }

  engine::Node* Label(engine::Node* parent, const std::string& name) {
    engine::Node* n = Ui(name, parent);
    n->AddComponent<engine::TextLabel>();
    return n;
  }

  // Searches from HoleParent on each call, so the text is the one current after the latest step.
  std::string Text(const std::string& path_under_hole) const {
    return hole_node_->Find(path_under_hole)->Get<engine::UiText>()->text();
  }
  std::string CountdownText() const { return Text("CanvasTime/TimeCount/TMP_Time"); }

  // The node or component `ref` names while it lives; null once it is destroyed.
  engine::Node* Live(const engine::NodeRef& ref) { return runtime_.scene().Resolve(ref); }
  // Resolve again after stepping instead of keeping the returned pointer, which may outlive its
  // component.
  template <class T>
  T* Live(const engine::ComponentRef<T>& ref) {
    return runtime_.scene().Resolve(ref);
  }

  std::vector<std::string> arrivals_;
  int erased_ = 0;
  engine::Node* hole_rig_ = nullptr;
  engine::Node* battle_rig_ = nullptr;
  engine::Node* ui_hole_ = nullptr;
  engine::Node* ui_battle_ = nullptr;
  StageController* stage_ = nullptr;
  engine::Node* hole_node_ = nullptr;
  HoleController* hole_ = nullptr;
};

}  // namespace stage_testing
