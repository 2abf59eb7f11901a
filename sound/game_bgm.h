// The game's music: a track that starts with the game, fades out on a cleared stage (short)
// or a lost one (long), and comes back with the next stage.
//
// A scene may hold several, one a theme: `stages_` lists the stage numbers a track plays on
// (empty: every stage), and a track with `battle_` plays in the battle phase. When a stage's
// hole phase starts, its track plays and every other sounding track fades out quickly; when its
// battle starts, the battle track (if there is one) takes over the same way. A scene with one
// track and no battle track keeps that track playing through the whole stage.
//
// Other components reach it through the static helpers, which do nothing in a scene without
// music (tests, tools):
//   GameBGM::StageStartFrom(*this, 3);   // stage 3 starts: its music (re)starts after its delay
//   GameBGM::BattleStartFrom(*this);     // the battle starts: the battle music, if any
//   GameBGM::StageClearFrom(*this);   // a stage is won: fades out over BGM_FADE_OUT_TIME_CLEAR
//   GameBGM::StageFailFrom(*this);    // a stage is lost: fades out over BGM_FADE_OUT_TIME_DEAD
// Content may call "PlayBgm", "StopBgm", "StageClear" and "StageFail" by name.
#pragma once

#include <vector>

#include "sound/sound_bgm_base.h"

class GameBGM : public SoundBGMBase {
 public:
  // Starts the music in the first frame, without waiting for a call.
  bool play_on_start_ = true;
  // The stage numbers this track plays on; empty: every stage.
  std::vector<int> stages_;
  // Plays in the battle phase rather than the hole phase.
  bool battle_ = false;

  void HandleFirstFrame();

  void StageClear() { StopBgm(BGM_FADE_OUT_TIME_CLEAR); }
  void StageFail() { StopBgm(BGM_FADE_OUT_TIME_DEAD); }

  // Does this track play in the hole phase of stage `stage` (-1: of any stage)?
  bool PlaysOnStage(int stage) const;

  // The first music track of `from`'s scene, or null when it has none.
  static GameBGM* Of(const engine::Component& from);
  // Every music track of `from`'s scene.
  static std::vector<GameBGM*> AllOf(const engine::Component& from);
  static void StageStartFrom(const engine::Component& from, int stage = -1);
  static void BattleStartFrom(const engine::Component& from);
  static void StageClearFrom(const engine::Component& from);
  static void StageFailFrom(const engine::Component& from);

  static void Describe(engine::ClassBuilder<GameBGM>& c) {
    DescribeBase(c);
    c.Field("play_on_start_", &GameBGM::play_on_start_);
    c.Field("stages_", &GameBGM::stages_);
    c.Field("battle_", &GameBGM::battle_);
    c.Method("StageClear", &GameBGM::StageClear);
    c.Method("StageFail", &GameBGM::StageFail);
  }
};
