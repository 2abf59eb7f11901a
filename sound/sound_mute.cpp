/*
 * Holds the mute choice in one flag and carries it to the preferences store, the mixer and the
 * label. The key and Toggle go through SetMuted, which stores, applies and traces; HandleCreate
 * only reads the saved choice and applies it.
 */
#include "sound/sound_mute.h"

#include "engine/audio/mixer.h"
#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/settings/preferences.h"
#include "engine/ui/text_label.h"

void SoundMute::HandleCreate() {
  // With no stored value the default 0 applies, so the game starts with sound.
  muted_ = runtime().Service<engine::Preferences>().store().GetInt(kPreferenceKey, 0) != 0;
  Apply();
}

void SoundMute::HandleFrame() {
  if (runtime().input().KeyPressed(kKey)) Toggle();
}

void SoundMute::SetMuted(bool muted) {
  muted_ = muted;
  runtime().Service<engine::Preferences>().store().SetInt(kPreferenceKey, muted ? 1 : 0);
  Apply();
  runtime().TraceEvent("mute", {{"muted", muted}});
}

void SoundMute::Apply() {
  runtime().System<engine::Mixer>().set_master_volume(muted_ ? 0.0f : 1.0f);
  if (auto* label = Resolve(label_)) label->SetText(muted_ ? kOffText : kOnText);
}

void SoundMute::Describe(engine::ClassBuilder<SoundMute>& c) {
  c.Field("label_", &SoundMute::label_);
  c.Method("Toggle", &SoundMute::Toggle);
}

IRONSINK_COMPONENT(SoundMute);
