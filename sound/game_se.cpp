/*
 * Checks se_list against the names in kNames and plays effects for other components on the first
 * GameSE in their scene.
 */
#include "sound/game_se.h"

#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"

void GameSE::Init() {
  for (const char* name : kNames)
    if (!FindSeInfo(name))
      runtime().log().Warning(std::string("GameSE: no effect named \"") + name + "\" in se_list");
}

GameSE* GameSE::Of(const engine::Component& from) {
  // Asked first because the lookup below goes through the runtime.
  if (!from.has_runtime()) return nullptr;
  return from.runtime().scene().FindFirst<GameSE>();
}

void GameSE::PlayFrom(const engine::Component& from, const std::string& name) {
  if (GameSE* se = Of(from)) se->Play(name);
}

IRONSINK_COMPONENT(GameSE);
