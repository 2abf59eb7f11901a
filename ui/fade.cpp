/*
 * Plays full-screen fades by handing mode_ to an animator and painting the panel's alpha from the
 * state it is in. The first activation only finds the panel and animator and hides the node; later
 * ones start the requested mode. EndAnim closes the cycle by clearing the mode, raising the end
 * flag that requesters poll, and hiding the node.
 */
#include "ui/fade.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"

IRONSINK_COMPONENT(Fade);

void Fade::HandleEnable() {
  // An empty panel reference marks the fade as unprepared. If no "Panel" image is found it stays
  // empty, so the next activation searches and hides again.
  if (fade_.empty()) {
    engine::Node* panel = node().Find("Panel");
    fade_ = panel ? panel->Get<engine::Image>() : nullptr;
    animator_ = node().Get<engine::Animator>();
    node().SetActive(false);
    return;
  }
  StartMode();
}

void Fade::StartMode() {
  // With no mode requested the end flag keeps its value, so a plain activation does not make a
  // finished fade look unfinished.
  if (mode_ == FADE_TYPE::NONE) return;
  if (auto* animator = Resolve(animator_))
    animator->SetInteger("anim_num", static_cast<int>(mode_));
  is_end_ = false;
}

void Fade::EndAnim() {
  // Clearing the mode keeps a later activation from replaying this fade.
  mode_ = FADE_TYPE::NONE;
  if (auto* animator = Resolve(animator_)) animator->SetInteger("anim_num", 0);
  is_end_ = true;
  node().SetActive(false);
}

// These names tie the code to the controller: Seconds and HandleLateFrame find states by them, so
// a renamed state yields length 0 and a transparent panel.
std::string_view Fade::StateName(FADE_TYPE type) {
  switch (type) {
    case FADE_TYPE::FADE_IN:
      return "FadeIn";
    case FADE_TYPE::FADE_OUT:
      return "FadeOut";
    case FADE_TYPE::FADE_OUTIN:
      return "FadeOutIn";
    case FADE_TYPE::NONE:
      break;
  }
  return {};
}

void Fade::Play(FADE_TYPE type) {
  if (fade_.empty()) {
    runtime().log().Error("fade \"" + node().Path() +
                          "\": asked to play before its first activation prepared it; the fade "
                          "node must start active in the scene");
    return;
  }
  // The last fade's state stays current while the node is inactive: start from the first
  // state, or the transition into the same fade again would not be taken.
  if (auto* animator = Resolve(animator_)) animator->Restart();
  // Must be set before the node is activated, because HandleEnable passes it to the animator
  // through StartMode.
  mode_ = type;
  if (node().active_self())
    StartMode();  // already showing: switch over at once
  else
    node().SetActive(true);
}

float Fade::Seconds(FADE_TYPE type) const {
  auto* animator = Resolve(animator_);
  const engine::AnimatorController* controller = animator ? animator->controller() : nullptr;
  if (controller == nullptr || controller->layers.empty()) return 0;
  // Only the first layer is searched. A clip of 1.2 seconds at speed 2 lasts 0.6; a speed of 0 or
  // below gives 0 rather than a division by it.
  for (const auto& state : controller->layers.front().states)
    if (state.name == StateName(type)) return state.speed > 0 ? state.length() / state.speed : 0;
  return 0;
}

float Fade::Darkness(FADE_TYPE type, float progress, float hold) {
  const float t = std::clamp(progress, 0.0f, 1.0f);
  switch (type) {
    case FADE_TYPE::FADE_IN:
      return 1 - t;
    case FADE_TYPE::FADE_OUT:
      return t;
    case FADE_TYPE::FADE_OUTIN: {
      // The time not held is split evenly between rise and fall: hold 0.2 gives a ramp of 0.4, so
      // progress 0.2 returns 0.5, 0.4 to 0.6 returns 1, and 0.8 returns 0.5.
      const float ramp = (1 - std::clamp(hold, 0.0f, 1.0f)) / 2;
      // A hold of 1 leaves no ramp; returning here avoids dividing by zero below.
      if (ramp <= 0) return 1;
      if (t < ramp) return t / ramp;
      if (t > 1 - ramp) return (1 - t) / ramp;
      return 1;
    }
    case FADE_TYPE::NONE:
      break;
  }
  return 0;
}

void Fade::HandleLateFrame() {
  auto* animator = Resolve(animator_);
  auto* panel = Resolve(fade_);
  if (animator == nullptr || panel == nullptr) return;
  // Stays 0 when the animator is in none of the three fade states, which leaves the panel
  // transparent.
  float alpha = 0;
  for (FADE_TYPE type : {FADE_TYPE::FADE_IN, FADE_TYPE::FADE_OUT, FADE_TYPE::FADE_OUTIN})
    if (animator->CurrentStateName() == StateName(type))
      alpha = Darkness(type, static_cast<float>(animator->NormalizedTime()), hold_);
  engine::Color color = panel->color();
  color.a = alpha;
  panel->SetColor(color);
}
