// What a balance sweep is judged against: targets read from the content
// (assets/balance/targets.json), each a measure of the report (the first-try win rate, the
// attempts to clear and the most of them, the stage's or a won battle's length, the longest
// battle, the stalled attempts) that must lie in a band for some stages at one skill or at
// every skill, stage by stage or pooled over the stages.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/balance_results.h"

namespace app {

enum class BalanceMeasure {
  kFirstTryWinRate,      // percent of plays won at the first attempt
  kAttemptsToClear,      // mean of the plays that cleared
  kStageSeconds,         // median of every attempt
  kBattleSecondsWon,     // median of the battles won
  kMostAttemptsToClear,  // the most a play took; a play not cleared counts one more than it played
  kLongestBattle,        // seconds, of every attempt
  kStalledAttempts,      // how many
};

struct BalanceTarget {
  std::string name;
  BalanceMeasure measure = BalanceMeasure::kFirstTryWinRate;
  std::vector<int> stages;      // stage indexes (the file numbers them from 1); empty: every stage
  std::optional<double> skill;  // none: every skill the sweep played
  bool pooled = false;          // one figure over all its stages instead of one a stage
  int min_plays = 0;            // a figure of fewer plays is not measured
  double min = 0, max = 0;      // the band
};

// The content file of the targets, under the assets folder.
inline constexpr const char* kBalanceTargetsFile = "balance/targets.json";

// Reads the targets of `assets_root`; none when the file is not there. Throws BalanceError
// naming the file, the target and the field at fault, or a stage outside 1 to `stage_count`.
std::vector<BalanceTarget> LoadBalanceTargets(const std::filesystem::path& assets_root,
                                              int stage_count);

// A measure over the plays of `stages` at `skill` (none: every skill) in `rows` (sorted), and
// how many plays it covers; nothing when no play measured it.
struct BalanceFigure {
  double value = 0;
  int plays = 0;
};
std::optional<BalanceFigure> MeasureOf(BalanceMeasure measure, const std::vector<ResultRow>& rows,
                                       const std::vector<int>& stages, std::optional<double> skill);

struct TargetResult {
  enum class Outcome { kPass, kMiss, kNotMeasured };
  Outcome outcome = Outcome::kNotMeasured;
  std::string line;  // "pass: NAME (...)", "MISS: NAME (...)", "not measured: NAME (...)"
};

// Each target against the sweep: it passes when every figure of it (one a stage, or one for
// all its stages when pooled) that the sweep measured lies in its band, and is not measured
// when the sweep measured none (it played none of its stages at its skill, or fewer plays than
// the target's min_plays).
std::vector<TargetResult> JudgeTargets(const std::vector<BalanceTarget>& targets,
                                       const std::vector<ResultRow>& rows);

const char* MeasureName(BalanceMeasure measure);  // "first_try_win_rate", ...

}  // namespace app
