// The training: from the time-up banner to the throwing of the captured objects into the
// basket, and the start of the lifting.
#include <string>

#include "engine/loop/runtime.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "engine/view/camera.h"
#include "hole/rig_canvases.h"
#include "stage/generate_action.h"
#include "stage/player_controller.h"
#include "stage/stage_controller.h"

namespace {

void EnableRigCamera(engine::Node* rig, bool enabled) {
  if (rig == nullptr) return;
  if (engine::Node* node = rig->Find(kRigCameraPath))
    if (auto* camera = node->Get<engine::Camera>()) camera->SetEnabled(enabled);
}

// The kind of a captured object's tag "0" to "8"; any other text keeps `previous`.
int KindOfTag(const std::string& tag, int previous) {
  if (tag.size() == 1 && tag[0] >= '0' && tag[0] < '0' + GenerateAction::kKindCount)
    return tag[0] - '0';
  return previous;
}

}  // namespace

// Hands the view from the hole to the battle area, then starts the throwing as a separate routine,
// which goes on after this one has ended.
engine::Routine StageController::StartTraining() {
  co_await engine::WaitSeconds{2.5f};
  if (engine::Node* timeup = Resolve(timeup_ui_)) timeup->SetActive(false);
  engine::Node* battle_rig = Resolve(camera_battle);
  engine::Node* boss_root = Resolve(bosses);
  engine::Node* battle_hole = boss_root ? boss_root->Find("Holes_Battle/HoleParent") : nullptr;
  // The rig is moved before its camera is enabled, so the battle view doesn't first draw from the
  // rig's old place.
  if (battle_rig && battle_hole) battle_rig->SetPosition(battle_hole->position());
  EnableRigCamera(Resolve(camera_hole_), false);
  EnableRigCamera(battle_rig, true);
  callback_arrival_ui_("Battle");
  StartRoutine(GenerateWeight());
  co_await engine::WaitSeconds{0.1f};
  mode_ = MODE::CAMERABACK;
}

engine::Routine StageController::GenerateWeight() {
  int kind = 0;
  falled_max_ = WeightsToLand();
  engine::Node* boss_root = Resolve(bosses);
  // Held across frames: the hole may go with its stage while this waits.
  engine::NodeRef hole_body =
      boss_root ? boss_root->Find("Holes_Battle/HoleParent/HoleBody") : nullptr;
  for (;;) {
    co_await engine::WaitSeconds{0.01f};
    // The lift has begun: nothing more is thrown.
    if (mode_ == MODE::CAMERAZOOM || mode_ == MODE::MOVE || mode_ == MODE::BATTLE) co_return;
    // An object that dropped into the hole after time-up is thrown with the others.
    falled_max_ = WeightsToLand();
    if (!is_generating_) continue;
    // Until the lift a late capture may still come: the throwing waits for it.
    if (falled_.empty()) continue;
    engine::Node* from = Resolve(hole_body);
    if (from == nullptr) co_return;

    kind = KindOfTag(falled_.front(), kind);
    falled_.erase(falled_.begin());
    engine::Node* weight = generate_obj_[static_cast<std::size_t>(kind)]->Instantiate(
        runtime().scene(), from->position(), engine::Quat{}, nullptr);
    if (auto* action = weight->Get<GenerateAction>()) {
      action->stage_controller_ = this;
      action->basket_ = basket_;
      action->SetParameter(kind);
    }
    generated_.push_back(weight);
    engine::Node* gauge_node = Resolve(img_gauge_);
    if (auto* gauge = gauge_node ? gauge_node->Get<engine::Image>() : nullptr)
      gauge->SetFillAmount(static_cast<float>(falled_.size()) / falled_max_);
  }
}

// Leaves the pound display up for one second before the character starts lifting.
engine::Routine StageController::LiftUp() {
  co_await engine::WaitSeconds{1.0f};
  if (engine::Node* pound = Resolve(pound_ui_)) pound->SetActive(false);
  if (auto* player_controller = Resolve(player_controller_)) player_controller->LiftUp();
}
