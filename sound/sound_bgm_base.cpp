/*
 * Runs one track as a small state machine: PlayBgm leads through Delay and FadeIn to Play, StopBgm
 * through FadeOut to Stop. Those calls just set the state and load bgm_vol_timer; HandleFrame then
 * counts it down and moves the volume. The one timer serves the delay and both fades, so a new
 * call replaces whatever was under way.
 */
#include "sound/sound_bgm_base.h"

#include "engine/audio/audio_source.h"
#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"

void SoundBGMBase::HandleFirstFrame() {
  bgmSource = node().AddComponent<engine::AudioSource>();
  bgmSource->SetClip(bgm);
  bgmSource->set_loop(true);
}

void SoundBGMBase::HandleFrame() {
  float dt = runtime().time().delta();
  switch (bgm_state) {
    case BgmState::Delay:
      StepDelay(dt);
      break;
    case BgmState::FadeIn:
      StepFadeIn(dt);
      break;
    case BgmState::FadeOut:
      StepFadeOut(dt);
      break;
    case BgmState::Stop:
    case BgmState::Play:
      break;
  }
}

void SoundBGMBase::PlayBgm() {
  if (!enableBGM) return;
  bgm_state = BgmState::Delay;
  bgm_vol_timer = BGM_DELAY_TIME;
  runtime().TraceEvent("bgm", {{"play", true}, {"track", node().name()}});
  // Pausing keeps the playing position, which StepDelay resumes from once the delay is over.
  if (bgmSource && bgmSource->is_playing()) bgmSource->Pause();
}

void SoundBGMBase::StopBgm(float duration) {
  bgm_vol_timer = fade_out_duration = duration;
  bgm_state = BgmState::FadeOut;
  runtime().TraceEvent("bgm", {{"fade_out", duration}, {"track", node().name()}});
}

void SoundBGMBase::SetEnableBgm(bool isEnableBgm) {
  enableBGM = isEnableBgm;
  if (!isEnableBgm) {
    bgm_vol_timer = fade_out_duration = 0.2f;
    bgm_state = BgmState::FadeOut;
  }
}

void SoundBGMBase::StepDelay(float dt) {
  bgm_vol_timer -= dt;
  if (bgm_vol_timer > 0) return;
  bgm_state = BgmState::FadeIn;
  if (!bgmSource) return;
  bgmSource->set_volume(0);
  // isPlayingBGM means the clip has been started once, not that it sounds now; it stays set
  // through pauses and selects UnPause over Play.
  if (isPlayingBGM) {
    bgm_vol_timer = fade_in_duration = BGM_FADE_IN_TIME_UNPAUSE;
    bgmSource->UnPause();
  } else {
    isPlayingBGM = true;
    bgm_vol_timer = fade_in_duration = BGM_FADE_IN_TIME;
    bgmSource->Play();
  }
}

void SoundBGMBase::StepFadeIn(float dt) {
  bgm_vol_timer -= dt;
  // Clamping the timer to zero makes the last step land exactly on max_bgm_vol. Earlier, with a
  // maximum of 0.6 and 2 of 5 seconds gone, the volume is 0.6 * 2 / 5 = 0.24.
  if (bgm_vol_timer <= 0) {
    bgm_vol_timer = 0;
    bgm_state = BgmState::Play;
  }
  // A zero-length fade-in is at full volume at once.
  float reached =
      fade_in_duration > 0 ? (fade_in_duration - bgm_vol_timer) / fade_in_duration : 1.0f;
  if (bgmSource) bgmSource->set_volume(max_bgm_vol * reached);
}

void SoundBGMBase::StepFadeOut(float dt) {
  bgm_vol_timer -= dt;
  if (bgm_vol_timer <= 0) {
    bgm_vol_timer = 0;
    bgm_state = BgmState::Stop;
    if (bgmSource) bgmSource->Pause();
  }
  // A zero-length fade-out pauses without touching the volume.
  if (fade_out_duration <= 0 || !bgmSource) return;
  float ramp = bgm_vol_timer / fade_out_duration * max_bgm_vol;
  // The ramp starts from max_bgm_vol, so a quieter track holds its level until the ramp comes down
  // to it, instead of jumping up. At volume 0.4 with a maximum of 1, a 3 second fade starts
  // lowering it when 1.2 seconds remain.
  if (bgmSource->volume() >= ramp) bgmSource->set_volume(ramp);
}

IRONSINK_COMPONENT(SoundBGMBase);
