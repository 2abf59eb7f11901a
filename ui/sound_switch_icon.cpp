/*
 * Derives both speaker icons from the sound switch each late frame, keeping the SoundMute it found
 * in mute_ and searching the scene again when that reference no longer resolves.
 */
#include "ui/sound_switch_icon.h"

#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "sound/sound_mute.h"

IRONSINK_COMPONENT(SoundSwitchIcon);

void SoundSwitchIcon::Describe(engine::ClassBuilder<SoundSwitchIcon>& c) {
  c.Field("on_", &SoundSwitchIcon::on_);
  c.Field("off_", &SoundSwitchIcon::off_);
}

void SoundSwitchIcon::HandleLateFrame() {
  SoundMute* mute = Resolve(mute_);
  if (!mute) {
    mute = runtime().scene().FindFirst<SoundMute>(true);
    mute_ = mute;
  }
  // Without a SoundMute the sound counts as playing.
  const bool muted = mute && mute->muted();
  engine::Node* on = Resolve(on_);
  engine::Node* off = Resolve(off_);
  // on_ should be active exactly when not muted, so equality means it is out of date; SetActive
  // runs only then.
  if (on && on->active_self() == muted) on->SetActive(!muted);
  if (off && off->active_self() != muted) off->SetActive(muted);
}
