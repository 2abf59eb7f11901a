/*
 * Finds the moments to vibrate by comparing the stage's state with what the previous late frame
 * saw in last_. The switch is read from the preferences at creation and written back by SetOn;
 * Vibrate is the one place that obeys it, so last_ stays current while vibration is off and
 * switching it on replays nothing.
 */
#include "ui/haptic_cues.h"

#include "engine/loop/runtime.h"
#include "engine/platform/haptics.h"
#include "engine/scene/class_table.h"
#include "engine/settings/preferences.h"
#include "stage/stage_controller.h"

IRONSINK_COMPONENT(HapticCues);

void HapticCues::Describe(engine::ClassBuilder<HapticCues>& c) {
  c.Field("capture_ms_", &HapticCues::capture_ms_);
  c.Field("blow_ms_", &HapticCues::blow_ms_);
  c.Method("Toggle", &HapticCues::Toggle);
}

void HapticCues::HandleCreate() {
  on_ = runtime().Service<engine::Preferences>().store().GetInt(kPreferenceKey, 1) != 0;
}

void HapticCues::SetOn(bool on) {
  on_ = on;
  runtime().Service<engine::Preferences>().store().SetInt(kPreferenceKey, on ? 1 : 0);
  runtime().TraceEvent("vibration", {{"on", on}});
}

void HapticCues::Vibrate(int milliseconds) {
  if (on_) runtime().Service<engine::Haptics>().Vibrate(milliseconds);
}

void HapticCues::HandleLateFrame() {
  StageController* stage = stage_.Find(runtime().scene());
  if (!stage) {
    // Forgetting the old counts makes the next stage found count as fresh.
    last_ = {};
    return;
  }
  Seen now;
  now.stage = stage;
  now.mode = static_cast<int>(stage->mode_);
  now.captures = stage->falled_.size();
  now.boss_hp = stage->boss_hp_;
  const int hole = static_cast<int>(StageController::MODE::HOLE);
  const int battle = static_cast<int>(StageController::MODE::BATTLE);
  // First sight of a stage, or a new one's hole phase: its counts start from here.
  const bool fresh = now.stage != last_.stage || (now.mode == hole && last_.mode != hole);
  if (!fresh) {
    // Several captures within one frame give a single vibration.
    if (now.captures > last_.captures) Vibrate(capture_ms_);
    // Tests the previous mode, so a blow that also ends the battle in this frame is still felt.
    if (last_.mode == battle && now.boss_hp < last_.boss_hp) Vibrate(blow_ms_);
  }
  last_ = now;
}
