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

namespace stage_testing {

using test_support::GameProject;

// The constructor builds the scene in the order the controller needs it: camera rigs, UI tree,
// then the controller from its template, which is handed both. No stage is built yet: a test calls
// CreateStage first, then feeds input and advances time with Step.
class StageFixture : public ::testing::Test {
 protected:
  StageFixture() : runtime_(GameProject(), IRONSINK_SOURCE_ASSETS, nullptr) {
    runtime_.log().SetConsole(false);
    // Lines of any level but kInfo are kept, so a test can end by expecting problems_ to be empty.
    runtime_.log().AddSink([this](engine::LogLevel level, const std::string& line) {
      if (level != engine::LogLevel::kInfo) problems_.push_back(line);
    });
    engine::Scene& s = runtime_.scene();
    // Just the hole camera starts enabled, as the hole phase comes first.
    hole_rig_ = Rig("HoleCamera", true);
    battle_rig_ = Rig("BattleCamera", false);

    engine::Node* canvas = s.CreateNode("UI");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::UiRect>();
    ui_hole_ = Ui("Hole", canvas);
    for (const char* name : {"AddWeight", "SizeUp"})
      Ui(name, ui_hole_);
    // Starts hidden so that a test can see the time-up by this node turning active.
    Ui("TimeUp", ui_hole_)->SetActive(false);
    ui_battle_ = Ui("Battle", canvas);
    for (const char* name : {"BattleStart", "TMP_Context", "TapContext", "Victory", "Lose"})
      Ui(name, ui_battle_);
    // The nested calls read from the inside out: this one builds Pound/Size/TMP_Pound under the
    // battle root, the path the tests look the label up by.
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
    // Both callbacks just record, in call order: after one CreateStage(0) arrivals_ holds a single
    // "Hole".
    stage_->SetCallBackArrivalUI([this](const std::string& phase) { arrivals_.push_back(phase); });
    stage_->SetCallBackEraseUpgrade([this] { ++erased_; });
    // The result is used at once, so the template must keep a node at this path with a
    // HoleController on it.
    hole_node_ = node->Find("Size/Center/Rot/Stage/Holes/HoleParent");
    hole_ = hole_node_->Get<HoleController>();
  }

  // A camera rig "Center/Rot/Zoom/MainCamera" looking down on the stage.
  engine::Node* Rig(const std::string& name, bool enabled) {
    engine::Node* rig = runtime_.scene().CreateNode(name);
    engine::Node* center = rig->CreateChild("Center");
    center->SetLocalPosition({0, 14, -9});
    engine::Node* rot = center->CreateChild("Rot");
    rot->SetLocalEuler({55, 0, 0});
    engine::Node* cam = rot->CreateChild("Zoom")->CreateChild("MainCamera");
    cam->set_tag("MainCamera");
    cam->AddComponent<engine::Camera>()->SetEnabled(enabled);
    return rig;
  }
  // Returns the new node, not the parent, so that calls can be nested into a path.
  engine::Node* Ui(const std::string& name, engine::Node* parent) {
    engine::Node* n = parent->CreateChild(name);
    n->AddComponent<engine::UiRect>();
    return n;
  }
  engine::Node* Label(engine::Node* parent, const std::string& name) {
    engine::Node* n = Ui(name, parent);
    n->AddComponent<engine::TextLabel>();
    return n;
  }

  // The path starts at the hole node, and neither lookup is checked: the node and its text must
  // both exist.
  std::string Text(const std::string& path_under_hole) const {
    return hole_node_->Find(path_under_hole)->Get<engine::UiText>()->text();
  }
  std::string CountdownText() const { return Text("CanvasTime/TimeCount/TMP_Time"); }

  // The node or component `ref` names while it lives; null once it is destroyed.
  engine::Node* Live(const engine::NodeRef& ref) { return runtime_.scene().Resolve(ref); }
  // Resolve again after stepping instead of keeping the pointer, since a step may destroy what it
  // names.
  template <class T>
  T* Live(const engine::ComponentRef<T>& ref) {
    return runtime_.scene().Resolve(ref);
  }

  // One frame of exactly one physics step.
  void Step(int n = 1) {
    // Each frame lasts fixed_delta, so steps count time exactly: at 20 ms a step, the 15 second
    // countdown takes 750.
    for (int i = 0; i < n; ++i)
      runtime_.RunFrame(runtime_.project().fixed_delta);
  }
  engine::Input& input() { return runtime_.input(); }
  engine::StoredSettings& settings() { return runtime_.settings(); }

  engine::Runtime runtime_;
  std::vector<std::string> problems_;
  std::vector<std::string> arrivals_;
  // Calls of the erase-upgrade callback: a short drag leaves it at 0, the drag that starts the
  // attempt makes it 1.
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
