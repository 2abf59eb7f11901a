/*
 * Watches the stage once per late frame and plays short visual effects when its counts rise.
 * HandleLateFrame finds the controller, takes a snapshot with Look, lets Start compare it with the
 * previous one, and then Step advances whatever is running. Each effect is a timer on a node, and
 * the resting scale or camera position is saved when it starts so that the last step can restore
 * it exactly. Pop and pulse share the hole's visual and its saved scale, so at most one of them
 * runs at a time.
 */
#include "stage/stage_feedback.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/effects/mesh_renderer.h"
#include "engine/effects/particle_emitter.h"
#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "hole/hole_controller.h"
#include "stage/player_controller.h"
#include "stage/stage_controller.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The renderer in its shared material's colour times `b` (above 1 brightens), or, with `b` 1,
// back on its shared material.
void Brighten(engine::MeshRenderer& r, float b) {
  // The end of an effect passes exactly 1, which drops the colour override instead of leaving a
  // copy of the same colour.
  if (b == 1) {
    r.SetSharedMaterial(r.shared_material());
    return;
  }
  // Starts from the shared material's colour, not the renderer's current one, so repeated calls
  // don't compound: 0.5 at brightness 1.6 gives 0.8 on every call. Alpha stays as it is.
  engine::Color c = r.shared_material() ? r.shared_material()->color() : engine::Color{};
  r.SetColor({c.r * b, c.g * b, c.b * b, c.a});
}

// 0 at the start and the end of an effect, 1 in its middle.
float Bump(float t) {
  return std::sin(std::clamp(t, 0.0f, 1.0f) * kPi);
}

}  // namespace

void StageFeedback::Describe(engine::ClassBuilder<StageFeedback>& c) {
  c.Field("pop_time_", &StageFeedback::pop_time_);
  c.Field("pop_scale_", &StageFeedback::pop_scale_);
  c.Field("pulse_time_", &StageFeedback::pulse_time_);
  c.Field("pulse_scale_", &StageFeedback::pulse_scale_);
  c.Field("pulse_brightness_", &StageFeedback::pulse_brightness_);
  c.Field("shake_time_", &StageFeedback::shake_time_);
  c.Field("shake_amplitude_", &StageFeedback::shake_amplitude_);
  c.Field("shake_frequency_", &StageFeedback::shake_frequency_);
  c.Field("shake_on_lift_", &StageFeedback::shake_on_lift_);
  c.Field("flash_time_", &StageFeedback::flash_time_);
  c.Field("flash_brightness_", &StageFeedback::flash_brightness_);
  c.Field("capture_burst_", &StageFeedback::capture_burst_);
}

// Copies plain counts, so the snapshot stays valid for comparison after the stage has changed. An
// absent hole or character counts as zero.
StageFeedback::Seen StageFeedback::Look(const StageController& stage) const {
  Seen now;
  now.stage = &stage;
  const HoleController* hole = Resolve(stage.hole_controller_);
  const PlayerController* player = Resolve(stage.player_controller_);
  now.captures = stage.falled_.size();
  now.size_steps = hole ? hole->size_steps_ : 0;
  now.lifts = player ? player->lift_cnt_ : 0;
  now.boss_down = stage.boss_die_;
  return now;
}

// Returns the kept controller while it is active. If it is gone, the scene is searched again only
// after its structure version has changed; if it is merely inactive, each call searches, since
// another may be active.
StageController* StageFeedback::Stage() {
  StageController* kept = Resolve(stage_);
  if (kept && kept->node().active_in_hierarchy()) return kept;
  const engine::Scene& scene = runtime().scene();
  if (!kept && scene.structure_version() == searched_at_version_) return nullptr;
  searched_at_version_ = scene.structure_version();
  StageController* found = scene.FindFirst<StageController>();
  stage_ = found;
  return found;
}

void StageFeedback::HandleLateFrame() {
  StageController* stage = Stage();
  if (stage) {
    Seen now = Look(*stage);
    // A controller seen for the first time only sets the baseline; otherwise its existing captures
    // would all count as new and fire effects at once.
    if (now.stage == last_.stage) Start(*stage, now);
    last_ = now;
  } else {
    last_ = {};
  }
  // Runs without a stage too, so effects already under way still finish and restore their nodes.
  Step(runtime().time().delta());
}

void StageFeedback::HandleDisable() {
  EndAll();
}

// Starts effects on rising values only. Captures also fall while the tags are turned into objects,
// and that must not pop.
void StageFeedback::Start(const StageController& stage, const Seen& now) {
  engine::Scene& scene = runtime().scene();
  const HoleController* hole = Resolve(stage.hole_controller_);
  engine::Node* visual = hole ? hole->node().Find("Visual") : nullptr;
  // The hole's visual: a size step outranks a capture's pop on the same frame.
  const bool pulse = now.size_steps > last_.size_steps;
  const bool pop = now.captures > last_.captures;
  if ((pulse || pop) && visual) {
    // The scale is saved only when neither effect runs. Saving it halfway through a pop would make
    // the enlarged size the new resting size.
    if (!pop_.running() && !pulse_.running()) visual_scale_ = visual->local_scale();
    if (pulse) {
      pulse_ = {visual, 0, pulse_time_};
      // Cancels a running pop; the pulse takes over its saved scale.
      pop_ = {};
      ++pulses_;
      runtime().TraceEvent("feedback", {{"effect", "pulse"}});
    } else if (!pulse_.running()) {
      pop_ = {visual, 0, pop_time_};
    }
  }
  // A capture is counted, traced and given its burst even when a pulse keeps the visual from
  // popping.
  if (pop) {
    ++pops_;
    runtime().TraceEvent("feedback", {{"effect", "pop"}});
    if (auto* burst = Resolve(capture_burst_); burst && hole) {
      burst->node().SetPosition(hole->node().position());
      burst->Play();
    }
  }
  if (now.lifts > last_.lifts && now.lifts == shake_on_lift_) {
    engine::Node* rig = scene.Resolve(stage.camera_battle);
    engine::Node* camera = rig ? rig->Find("Center/Rot/Zoom/MainCamera") : nullptr;
    if (camera) {
      // A restarted shake keeps the first saved position, as the camera is displaced at that
      // moment.
      if (!shake_.running()) camera_position_ = camera->local_position();
      shake_ = {camera, 0, shake_time_};
      ++shakes_;
      runtime().TraceEvent("feedback", {{"effect", "shake"}});
    }
  }
  if (now.boss_down && !last_.boss_down) {
    if (engine::Node* boss = scene.Resolve(stage.boss_)) {
      std::vector<engine::MeshRenderer*> renderers;
      boss->GetAllInChildren<engine::MeshRenderer>(renderers, false);
      // Renderers are held as references and resolved again in each step, so one destroyed during
      // the flash is skipped.
      flashed_.clear();
      for (engine::MeshRenderer* r : renderers)
        flashed_.push_back(r);
      flash_ = {boss, 0, flash_time_};
      ++flashes_;
      runtime().TraceEvent("feedback", {{"effect", "flash"}});
    }
  }
}

// Each effect is tested once before its age advances and again after. The step that crosses the
// end therefore still runs, and writes the resting state.
void StageFeedback::Step(float delta) {
  if (pop_.running() || pulse_.running()) {
    Timed& t = pulse_.running() ? pulse_ : pop_;
    t.age += delta;
    // Uses a literal 0 at the end, because the sine of a rounded pi is not exactly zero and the
    // scale would be left slightly off.
    const float amount = t.running() ? Bump(t.age / t.length) : 0;
    if (engine::Node* visual = Resolve(t.node)) {
      const float grow = 1 + amount * (&t == &pulse_ ? pulse_scale_ : pop_scale_);
      visual->SetLocalScale(visual_scale_ * grow);
      if (&t == &pulse_)
        if (auto* r = visual->Get<engine::MeshRenderer>())
          Brighten(*r, t.running() ? 1 + amount * (pulse_brightness_ - 1) : 1);
    }
  }
  if (shake_.running()) {
    shake_.age += delta;
    if (engine::Node* camera = Resolve(shake_.node)) {
      if (shake_.running()) {
        // The swing fades linearly: halfway through, an amplitude of 0.2 is down to 0.1.
        const float fade = 1 - shake_.age / shake_.length;
        const float a = shake_amplitude_ * fade;
        const float w = 2 * kPi * shake_frequency_ * shake_.age;
        // Offsets are taken from the saved position, so they don't accumulate. The differing
        // frequency and phase on y keep the camera from swinging along one straight line.
        camera->SetLocalPosition(camera_position_ +
                                 engine::Vec3{std::sin(w) * a, std::sin(w * 1.37f + 1) * a, 0});
      } else {
        camera->SetLocalPosition(camera_position_);
      }
    }
  }
  if (flash_.running()) {
    flash_.age += delta;
    const float b =
        flash_.running() ? 1 + Bump(flash_.age / flash_.length) * (flash_brightness_ - 1) : 1;
    for (auto& ref : flashed_)
      if (auto* r = Resolve(ref)) Brighten(*r, b);
  }
}

void StageFeedback::EndAll() {
  // Step ignores finished effects, so each running one is placed just short of its end; the
  // one-second step below then carries it across and restores its node.
  for (Timed* t : {&pop_, &pulse_, &shake_, &flash_})
    if (t->running()) t->age = t->length - 1e-6f;
  Step(1);
}

IRONSINK_COMPONENT(StageFeedback);
