// What a balance sweep is judged against: targets read from the content
// (assets/balance/targets.json), each a measure of the report (the first-try win rate, the
// attempts to clear, the stage's or a won battle's length) that must lie in a band for some
// stages at one skill.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/balance_results.h"

namespace app {

enum class BalanceMeasure { kFirstTryWinRate, kAttemptsToClear, kStageSeconds, kBattleSecondsWon };

struct BalanceTarget {
  std::string name;
  BalanceMeasure measure = BalanceMeasure::kFirstTryWinRate;
  std::vector<int> stages;  // stage indexes (the file numbers them from 1); empty: every stage
  double skill = 1;
  double min = 0, max = 0;  // the band
};

// The content file of the targets, under the assets folder.
inline constexpr const char* kBalanceTargetsFile = "balance/targets.json";

// Reads the targets of `assets_root`; none when the file is not there. Throws BalanceError
// naming the file, the target and the field at fault, or a stage outside 1 to `stage_count`.
std::vector<BalanceTarget> LoadBalanceTargets(const std::filesystem::path& assets_root,
                                              int stage_count);

// A measure of one stage and skill in `rows` (sorted); nothing when no play measured it.
std::optional<double> MeasureOf(BalanceMeasure measure, const std::vector<ResultRow>& rows,
                                int stage, double skill);

struct TargetResult {
  enum class Outcome { kPass, kMiss, kNotMeasured };
  Outcome outcome = Outcome::kNotMeasured;
  std::string line;  // "pass: NAME (...)", "MISS: NAME (...)", "not measured: NAME (...)"
};

// Each target against the sweep: it passes when every stage of it that the sweep played lies
// in its band, and is not measured when the sweep played none of them at its skill.
std::vector<TargetResult> JudgeTargets(const std::vector<BalanceTarget>& targets,
                                       const std::vector<ResultRow>& rows);

const char* MeasureName(BalanceMeasure measure);  // "first_try_win_rate", ...

}  // namespace app
