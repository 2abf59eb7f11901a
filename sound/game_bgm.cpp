/*
 * Starts the music in the first frame if play_on_start_ is set, and lets other components steer it
 * through static helpers that look up the first GameBGM on every call.
 */
#include "sound/game_bgm.h"

#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"

void GameBGM::HandleFirstFrame() {
  SoundBGMBase::HandleFirstFrame();
  if (play_on_start_) PlayBgm();
}

GameBGM* GameBGM::Of(const engine::Component& from) {
  if (!from.has_runtime()) return nullptr;
  return from.runtime().scene().FindFirst<GameBGM>();
}

// Only Stop and FadeOut are left as states that restart, so a fade-out still running is cut short
// by the new delay.
void GameBGM::StageStartFrom(const engine::Component& from) {
  // Already playing or on its way: a restart would only pause the track for the delay.
  if (GameBGM* bgm = Of(from); bgm && bgm->bgm_state != BgmState::Play &&
                               bgm->bgm_state != BgmState::FadeIn &&
                               bgm->bgm_state != BgmState::Delay)
    bgm->PlayBgm();
}

void GameBGM::StageClearFrom(const engine::Component& from) {
  if (GameBGM* bgm = Of(from)) bgm->StageClear();
}

void GameBGM::StageFailFrom(const engine::Component& from) {
  if (GameBGM* bgm = Of(from)) bgm->StageFail();
}

IRONSINK_COMPONENT(GameBGM);
