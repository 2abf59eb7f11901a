#include "ui/fade.h"

#include "engine/animation/animator.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"

IRONSINK_COMPONENT(Fade);

void Fade::HandleEnable() {
  if (fade_.empty()) {
    engine::Node* panel = node().Find("Panel");
    fade_ = panel ? panel->Get<engine::Image>() : nullptr;
    animator_ = node().Get<engine::Animator>();
    node().SetActive(false);
    return;
  }
  if (mode_ == FADE_TYPE::NONE) return;
  if (auto* animator = Resolve(animator_))
    animator->SetInteger("anim_num", static_cast<int>(mode_));
  is_end_ = false;
}

void Fade::EndAnim() {
  mode_ = FADE_TYPE::NONE;
  if (auto* animator = Resolve(animator_)) animator->SetInteger("anim_num", 0);
  is_end_ = true;
  node().SetActive(false);
}
