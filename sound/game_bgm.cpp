/*
 * Chooses which music track of a scene should sound and hands the fading to the base class. The
 * stage and battle helpers collect the scene's tracks, take the first match in search order and
 * pass it to Switch, which acts on each track's bgm_state. The clear and fail helpers choose
 * nothing and fade whatever has not stopped.
 */
#include "sound/game_bgm.h"

#include <algorithm>

#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"

void GameBGM::HandleFirstFrame() {
  SoundBGMBase::HandleFirstFrame();
  if (play_on_start_) PlayBgm();
}

namespace {

// A track waiting out its delay counts as sounding, so a stage start right after play_on_start_
// does not restart the delay. One that is fading out does not count, so choosing it again brings
// it back.
bool Sounding(const GameBGM& bgm) {
  return bgm.bgm_state != SoundBGMBase::BgmState::Stop &&
         bgm.bgm_state != SoundBGMBase::BgmState::FadeOut;
}

// Plays `chosen` (unless it already plays or is on its way) and fades every other sounding
// track out; with no track chosen, nothing changes.
void Switch(const std::vector<GameBGM*>& all, GameBGM* chosen) {
  if (chosen == nullptr) return;
  for (GameBGM* bgm : all) {
    if (bgm == chosen) {
      if (!Sounding(*bgm)) bgm->PlayBgm();
    } else if (Sounding(*bgm)) {
      bgm->StopBgm(bgm->BGM_FADE_OUT_TIME_CLEAR);
    }
  }
}

}  // namespace

bool GameBGM::PlaysInTheme(std::string_view theme) const {
  if (battle_) return false;
  return theme_.empty() || theme_ == theme;
}

GameBGM* GameBGM::Of(const engine::Component& from) {
  if (!from.has_runtime()) return nullptr;
  return from.runtime().scene().FindFirst<GameBGM>();
}

std::vector<GameBGM*> GameBGM::AllOf(const engine::Component& from) {
  if (!from.has_runtime()) return {};
  return from.runtime().scene().FindAll<GameBGM>();
}

void GameBGM::StageStartFrom(const engine::Component& from, std::string_view theme) {
  std::vector<GameBGM*> all = AllOf(from);
  auto chosen = std::find_if(all.begin(), all.end(),
                             [&](const GameBGM* bgm) { return bgm->PlaysInTheme(theme); });
  Switch(all, chosen == all.end() ? nullptr : *chosen);
}

void GameBGM::BattleStartFrom(const engine::Component& from) {
  std::vector<GameBGM*> all = AllOf(from);
  auto chosen =
      std::find_if(all.begin(), all.end(), [](const GameBGM* bgm) { return bgm->battle_; });
  Switch(all, chosen == all.end() ? nullptr : *chosen);
}

void GameBGM::StageClearFrom(const engine::Component& from) {
  // A track already fading is included, and its fade restarts with the new duration.
  for (GameBGM* bgm : AllOf(from))
    if (bgm->bgm_state != BgmState::Stop) bgm->StageClear();
}

void GameBGM::StageFailFrom(const engine::Component& from) {
  for (GameBGM* bgm : AllOf(from))
    if (bgm->bgm_state != BgmState::Stop) bgm->StageFail();
}

IRONSINK_COMPONENT(GameBGM);
