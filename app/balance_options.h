// The command line of `ironsink balance`: a sweep of autoplay runs over stages, skills and
// seeds, a part of one (--shard), a merge of parts, or the one play a sweep runs per child.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// The most seeds a sweep plays per stage and skill: ten thousand plays a stage and skill is
// days of processor time, far past any sweep a designer runs, and the plan stays small.
inline constexpr int kMaxBalanceSeeds = 10000;

struct BalanceOptions {
  enum class Mode { kSweep, kMerge, kPlay };
  Mode mode = Mode::kSweep;
  bool help = false;
  std::vector<double> skills{0, 0.25, 0.5, 0.75, 1};
  int first_seed = 1;                      // seeds first_seed to first_seed + seeds - 1
  int seeds = 20;                          // how many (--seeds N: 1 to N; --seeds A-B)
  bool check = false;                      // --check: exit 1 when a target is missed
  std::optional<std::vector<int>> stages;  // none: every stage of the game
  int attempts = 8;                        // a play ends when the stage is cleared or after these
  int jobs = 0;                            // 0: one per core
  int shard = 1, shard_count = 1;          // --shard I/N
  std::string out;                         // the report folder
  std::vector<std::string> merge;          // --merge DIR...
  std::string assets_dir;
  // --play STAGE,SKILL,SEED
  int play_stage = 0;
  double play_skill = 1;
  int play_seed = 1;
};

// Throws UsageError (app/options.h) naming the bad argument. Stages are checked against the
// game's stage list later, when it is known.
BalanceOptions ParseBalanceOptions(const std::vector<std::string>& args);
const char* BalanceUsageText();

// A skill as the report writes it: "0", "0.25", "1".
std::string SkillText(double skill);

}  // namespace app
