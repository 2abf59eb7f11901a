// The game's music: one track that starts with the game, fades out on a cleared stage (short)
// or a lost one (long), and comes back with the next stage.
//
// Other components reach it through the static helpers, which do nothing in a scene without
// music (tests, tools):
//   GameBGM::StageStartFrom(*this);   // a stage starts: the music (re)starts after its delay
//   GameBGM::StageClearFrom(*this);   // a stage is won: fades out over BGM_FADE_OUT_TIME_CLEAR
//   GameBGM::StageFailFrom(*this);    // a stage is lost: fades out over BGM_FADE_OUT_TIME_DEAD
// Content may call "PlayBgm", "StopBgm", "StageClear" and "StageFail" by name.
#pragma once

#include "sound/sound_bgm_base.h"

class GameBGM : public SoundBGMBase {
 public:
  // Starts the music in the first frame, without waiting for a call.
  bool play_on_start_ = true;

  void HandleFirstFrame();

  void StageClear() { StopBgm(BGM_FADE_OUT_TIME_CLEAR); }
  void StageFail() { StopBgm(BGM_FADE_OUT_TIME_DEAD); }

  // The music of `from`'s scene, or null when it has none.
  static GameBGM* Of(const engine::Component& from);
  static void StageStartFrom(const engine::Component& from);
  static void StageClearFrom(const engine::Component& from);
  static void StageFailFrom(const engine::Component& from);

  static void Describe(engine::ClassBuilder<GameBGM>& c) {
    DescribeBase(c);
    c.Field("play_on_start_", &GameBGM::play_on_start_);
    c.Method("StageClear", &GameBGM::StageClear);
    c.Method("StageFail", &GameBGM::StageFail);
  }
};
