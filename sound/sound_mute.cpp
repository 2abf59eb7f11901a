#include "sound/sound_mute.h"

#include "engine/audio/mixer.h"
#include "engine/loop/runtime.h"
#include "engine/settings/preferences.h"
#include "engine/ui/text_label.h"

void SoundMute::HandleCreate() {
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
  if (label_) label_->SetText(muted_ ? kOffText : kOnText);
}

IRONSINK_COMPONENT(SoundMute);
