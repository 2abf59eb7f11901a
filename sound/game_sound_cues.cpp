/*
 * Turns changes in the stage's state into sounds by comparing two snapshots, the current one from
 * Look and last_ from the frame before. HandleLateFrame first settles the cases with no usable
 * earlier snapshot, then tests each value for a change and stores the new snapshot at the end.
 * Music goes through GameBGM's static helpers and effects through GameSE's.
 */
#include "sound/game_sound_cues.h"

#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "hole/hole_controller.h"
#include "sound/game_bgm.h"
#include "sound/game_se.h"
#include "stage/player_controller.h"
#include "stage/stage_controller.h"

GameSoundCues::Seen GameSoundCues::Look(const StageController& stage) const {
  Seen now;
  now.stage = &stage;
  const HoleController* hole = Resolve(stage.hole_controller_);
  const PlayerController* player = Resolve(stage.player_controller_);
  now.mode = static_cast<int>(stage.mode_);
  now.stage_num = stage.current_stage_num_;
  now.captures = stage.falled_.size();
  // A missing hole or character reads as zero rather than stopping the other cues.
  now.size_steps = hole ? hole->size_steps_ : 0;
  now.basket = stage.basket_in_cnt;
  now.lifts = player ? player->lift_cnt_ : 0;
  now.boss_hp = stage.boss_hp_;
  now.boss_down = stage.boss_die_;
  return now;
}

void GameSoundCues::HandleLateFrame() {
  StageController* stage = stage_.Find(runtime().scene());
  if (!stage) {
    // Forgetting the snapshot makes the next controller count as first seen, so its existing
    // counts trigger no effects.
    last_ = {};
    return;
  }
  Seen now = Look(*stage);
  const int hole = static_cast<int>(StageController::MODE::HOLE);
  const int battle = static_cast<int>(StageController::MODE::BATTLE);
  if (now.stage != last_.stage) {  // first sight: nothing has happened yet but the music
    if (now.mode == hole) GameBGM::StageStartFrom(*this, stage->ThemeOf(now.stage_num));
    last_ = now;
    return;
  }
  if (now.mode == hole && last_.mode != hole) {
    // A new stage: its counts start again from zero.
    GameBGM::StageStartFrom(*this, stage->ThemeOf(now.stage_num));
    last_ = now;
    return;
  }
  // The hole phase is over: the throwing, the lifts, the walk and the fight have the battle's
  // music.
  if (last_.mode == hole && now.mode != hole) GameBGM::BattleStartFrom(*this);
  // The test is for growth, not amount: going from 3 captures to 6 in one frame plays the effect
  // once.
  if (now.captures > last_.captures) GameSE::PlayFrom(*this, GameSE::kCapture);
  if (now.size_steps > last_.size_steps) GameSE::PlayFrom(*this, GameSE::kSizeUp);
  const double time = runtime().time().game_time();
  // A landing inside the gap is dropped, not postponed, because last_ takes the new count anyway.
  // With a gap of 0.1, landings at 10.00, 10.05 and 10.12 sound at the first and third.
  if (now.basket > last_.basket && time - last_throw_land_ >= throw_land_gap_) {
    GameSE::PlayFrom(*this, GameSE::kThrowLand);
    last_throw_land_ = time;
  }
  if (now.lifts > last_.lifts) GameSE::PlayFrom(*this, GameSE::kLift);
  // Testing the previous mode lets a blow that also ends the battle be heard.
  if (last_.mode == battle && now.boss_hp < last_.boss_hp) GameSE::PlayFrom(*this, GameSE::kBlow);
  if (now.boss_down && !last_.boss_down) {
    GameSE::PlayFrom(*this, GameSE::kVictory);
    GameBGM::StageClearFrom(*this);
  } else if (last_.mode == battle && now.mode != battle && !now.boss_down &&
             stage->time_battle_ <= 0) {
    GameSE::PlayFrom(*this, GameSE::kDefeat);
    GameBGM::StageFailFrom(*this);
  }
  last_ = now;
}

IRONSINK_COMPONENT(GameSoundCues);
