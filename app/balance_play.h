// One play of a balance sweep, in this process: the game started at a stage, the autoplay bot
// at a skill and seed, the stage retried until it is cleared or the attempts run out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "app/attempt_log.h"
#include "app/balance_results.h"

namespace app {

// The game's stages, from its stage controller in the project's default scene. Throws
// BalanceError when the scene has none.
std::vector<StageInfo> LoadStageList(const std::filesystem::path& assets_root);

// Plays headless from a normal start at `stage` (the stage view's starting index). Ends at the
// end of the attempt that clears it, after `attempts` attempts, or at a stalled attempt.
std::vector<Attempt> PlayStage(const std::filesystem::path& assets_root, int stage, float skill,
                               std::uint64_t seed, int attempts);

}  // namespace app
