// A hole node as the stage content builds it (controller, rigid body, countdown animator,
// gauges, label), a camera rig and a UI root for its popups, on simulated time.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/project_settings.h"
#include "engine/loop/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/scene/object_template.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rich_text_label.h"
#include "engine/ui/ui_rect.h"
#include "engine/view/camera.h"
#include "hole/hole_controller.h"
#include "tests/support/scene_fixture.h"

namespace hole_testing {

// Steps the hole in every physics step, as the stage's hole mode does.
class HoleDriver : public engine::Component {
 public:
  HoleController* hole = nullptr;
  bool on = true;
  // Does nothing until a hole is set, and a test can clear on to hold the hole still while the
  // rest of the scene keeps running.
  void HandlePhysicsStep() {
    if (on && hole) hole->SelfUpdate();
  }
};

// Builds the camera rig and UI first, then the hole, and wires them together last. It does not
// call Init on the hole: derived fixtures do that once the settings below are in place, and may
// change them before.
class HoleFixture : public test_support::SceneFixture {
 protected:
  HoleFixture() : SceneFixture(engine::ProjectSettings()) {
    engine::Scene& s = runtime_.scene();
    rig_ = Rig("HoleCamera", {0, 12, -8}, 56, true);
    // These paths must match the tree that Rig builds, since the camera is looked up beneath the
    // zoom node.
    zoom_ = rig_->Find("Center/Rot/Zoom");
    camera_ = zoom_->Find("MainCamera")->Get<engine::Camera>();

    engine::Node* canvas = s.CreateNode("UI");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::UiRect>();
    ui_ = Ui("Hole", canvas);
    // The hole is later given ui_ alone, yet its capture popups appear under this node, so the
    // name and place of the container matter.
    popups_ = Ui("AddWeight", ui_);
    banners_ = Ui("SizeUp", ui_);

    hole_node_ = s.CreateNode("HoleParent");
    hole_ = hole_node_->AddComponent<HoleController>();
    body_ = hole_node_->AddComponent<engine::RigidBody>();
    // There is no ground under the hole in this scene, so with gravity on the body would sink
    // during the physics steps.
    body_->SetUseGravity(false);
    hole_node_->AddComponent<engine::BoxCollider>();
    animator_ = hole_node_->AddComponent<engine::Animator>();
    animator_->SetController(
        runtime_.assets().Load<engine::AnimatorController>("templates/hole/countdown"));
    engine::Node* hole_canvas = hole_node_->CreateChild("Canvas");
    hole_canvas->AddComponent<engine::Canvas>();
    // The gauges and the label are never handed to the controller here. Their names and nesting in
    // the hole's tree are its only link to them, so keep both as they are.
    gauge_ = Ui("imgGauge", hole_canvas)->AddComponent<engine::Image>();
    engine::Node* count = hole_node_->CreateChild("CanvasTime");
    count->AddComponent<engine::Canvas>();
    engine::Node* time_count = Ui("TimeCount", count);
    time_gauge_ = Ui("imgTimeGauge", time_count)->AddComponent<engine::Image>();
    label_ = Ui("TMP_Time", time_count)->AddComponent<engine::RichTextLabel>();

    // Small round numbers that tests calculate with: for example, evo_max_num_ = 3 lets three
    // captures bring a size step.
    hole_->add_scale_ = 0.5f;
    hole_->growth_speed_ = 0.1f;
    hole_->evo_max_num_ = 3;
    hole_->camera_back_speed = 1;
    hole_->back_value_ = 3;
    hole_->add_weight_ui_ =
        runtime_.assets().Load<engine::ObjectTemplate>("templates/hole/add_weight");
    hole_->size_up_ui_ = runtime_.assets().Load<engine::ObjectTemplate>("templates/hole/size_up");
    hole_->SetCamera(rig_);
    hole_->SetGameUI(ui_);
    // Counts the calls in erased_, so a test can tell whether and how often the hole asked for the
    // upgrade to be erased.
    hole_->SetCallBackEraseUpgrade([this] { ++erased_; });
    // The driver has a node of its own, outside the hole's tree, and without it nothing in this
    // fixture would call SelfUpdate.
    driver_ = s.CreateNode("Driver")->AddComponent<HoleDriver>();
    driver_->hole = hole_;
  }

  // The pointers below are shortcuts into the scene that runtime_ holds. The fixture never deletes
  // them, and one goes stale if a test destroys its node.
  int erased_ = 0;
  HoleDriver* driver_ = nullptr;
  engine::Node* rig_ = nullptr;
  engine::Node* zoom_ = nullptr;
  engine::Camera* camera_ = nullptr;
  engine::Node* ui_ = nullptr;
  engine::Node* popups_ = nullptr;
  engine::Node* banners_ = nullptr;
  engine::Node* hole_node_ = nullptr;
  HoleController* hole_ = nullptr;
  engine::RigidBody* body_ = nullptr;
  engine::Animator* animator_ = nullptr;
  engine::Image* gauge_ = nullptr;
  engine::Image* time_gauge_ = nullptr;
  engine::RichTextLabel* label_ = nullptr;
};

}  // namespace hole_testing
