// Plays one looping music track: a start delay, a fade-in (long the first time, short when a
// paused track resumes) and fade-outs that pause it. The audio source is made on the node in
// the first-frame handler; nothing sounds until PlayBgm is called.
//
// Content: {"type": "SoundBGMBase", "bgm": "sounds/bgm", "max_bgm_vol": 0.6}
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"

namespace engine {
class AudioSource;
}

class SoundBGMBase : public engine::Component {
 public:
  enum class BgmState : std::int32_t {
    Stop = 0,
    Delay = 1,
    FadeIn = 2,
    Play = 3,
    FadeOut = 4,
  };

  float BGM_DELAY_TIME = 0.5f;
  float BGM_FADE_IN_TIME = 5;
  float BGM_FADE_IN_TIME_UNPAUSE = 1;
  float BGM_FADE_OUT_TIME_DEAD = 3;
  float BGM_FADE_OUT_TIME_CLEAR = 0.5f;
  std::shared_ptr<const engine::AudioClip> bgm;
  float max_bgm_vol = 1;
  engine::AudioSource* bgmSource = nullptr;
  float bgm_vol_timer = 0;
  float fade_in_duration = 0;
  float fade_out_duration = 0;
  BgmState bgm_state = BgmState::Stop;
  bool isPlayingBGM = false;
  bool enableBGM = true;

  // Starts (or restarts) the music after BGM_DELAY_TIME with a fade-in; a sounding track
  // pauses at once. Nothing happens while music is forbidden.
  void PlayBgm();
  // Fades out over `duration` seconds, then pauses the track. Both are traced as `bgm`.
  void StopBgm(float duration);
  // Forbidding fades out over 0.2 s; allowing again waits for the next PlayBgm.
  void SetEnableBgm(bool isEnableBgm);

  void HandleFirstFrame();
  void HandleFrame();

  template <class T>
  static void DescribeBase(engine::ClassBuilder<T>& c) {
    c.Field("BGM_DELAY_TIME", &SoundBGMBase::BGM_DELAY_TIME);
    c.Field("BGM_FADE_IN_TIME", &SoundBGMBase::BGM_FADE_IN_TIME);
    c.Field("BGM_FADE_IN_TIME_UNPAUSE", &SoundBGMBase::BGM_FADE_IN_TIME_UNPAUSE);
    c.Field("BGM_FADE_OUT_TIME_DEAD", &SoundBGMBase::BGM_FADE_OUT_TIME_DEAD);
    c.Field("BGM_FADE_OUT_TIME_CLEAR", &SoundBGMBase::BGM_FADE_OUT_TIME_CLEAR);
    c.Field("bgm", &SoundBGMBase::bgm);
    c.Field("max_bgm_vol", &SoundBGMBase::max_bgm_vol);
    c.Field("enableBGM", &SoundBGMBase::enableBGM);
    c.Method("PlayBgm", &SoundBGMBase::PlayBgm);
    c.Method("StopBgm", &SoundBGMBase::StopBgm);
  }
  static void Describe(engine::ClassBuilder<SoundBGMBase>& c) { DescribeBase(c); }

 private:
  void StepDelay(float dt);
  void StepFadeIn(float dt);
  void StepFadeOut(float dt);
};
