// The game's music: a track that starts with the game, fades out on a cleared stage (short)
// or a lost one (long), and comes back with the next stage.
//
// A scene may hold several, one a theme: `theme_` names the stage theme a track plays in (the
// stage controller's `themes_` give each stage its theme; empty: every stage), and a track with
// `battle_` plays in the battle phase. When a stage's
// hole phase starts, its track plays and every other sounding track fades out quickly; when its
// battle starts, the battle track (if there is one) takes over the same way. A scene with one
// track and no battle track keeps that track playing through the whole stage.
//
// Other components reach it through the static helpers, which do nothing in a scene without
// music (tests, tools):
//   GameBGM::StageStartFrom(*this, "park");  // a park stage starts: its music (re)starts
//                                            // after its delay
//   GameBGM::BattleStartFrom(*this);     // the battle starts: the battle music, if any
//   GameBGM::StageClearFrom(*this);   // a stage is won: fades out over BGM_FADE_OUT_TIME_CLEAR
//   GameBGM::StageFailFrom(*this);    // a stage is lost: fades out over BGM_FADE_OUT_TIME_DEAD
// Content may call "PlayBgm", "StopBgm", "StageClear" and "StageFail" by name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sound/sound_bgm_base.h"

class GameBGM : public SoundBGMBase {
 public:
  // Starts the music in the first frame, without waiting for a call.
  bool play_on_start_ = true;
  // The stage theme this track plays in; empty: every stage.
  std::string theme_;
  // Plays in the battle phase rather than the hole phase.
  bool battle_ = false;

  void HandleFirstFrame();

  void StageClear() { StopBgm(BGM_FADE_OUT_TIME_CLEAR); }
  void StageFail() { StopBgm(BGM_FADE_OUT_TIME_DEAD); }

  // Does this track play in the hole phase of a stage of theme `theme`?
  bool PlaysInTheme(std::string_view theme) const;

  // The first music track of `from`'s scene, or null when it has none.
  static GameBGM* Of(const engine::Component& from);
  // Every music track of `from`'s scene.
  static std::vector<GameBGM*> AllOf(const engine::Component& from);
  // A stage of theme `theme` starts its hole phase: the first track that plays in it takes
  // over; with none, nothing changes.
  static void StageStartFrom(const engine::Component& from, std::string_view theme);
  static void BattleStartFrom(const engine::Component& from);
  static void StageClearFrom(const engine::Component& from);
  static void StageFailFrom(const engine::Component& from);

  static void Describe(engine::ClassBuilder<GameBGM>& c) {
    DescribeBase(c);
    c.Field("play_on_start_", &GameBGM::play_on_start_);
    c.Field("theme_", &GameBGM::theme_);
    c.Field("battle_", &GameBGM::battle_);
    c.Method("StageClear", &GameBGM::StageClear);
    c.Method("StageFail", &GameBGM::StageFail);
  }
};
