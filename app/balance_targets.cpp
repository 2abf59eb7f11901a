#include "app/balance_targets.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/balance_options.h"
#include "engine/core/json_text.h"

namespace app {
namespace {

constexpr BalanceMeasure kMeasures[] = {
    BalanceMeasure::kFirstTryWinRate, BalanceMeasure::kAttemptsToClear,
    BalanceMeasure::kStageSeconds, BalanceMeasure::kBattleSecondsWon};

double MedianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string ShortNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", value);
  return text;
}

}  // namespace

const char* MeasureName(BalanceMeasure measure) {
  switch (measure) {
    case BalanceMeasure::kFirstTryWinRate:
      return "first_try_win_rate";
    case BalanceMeasure::kAttemptsToClear:
      return "attempts_to_clear";
    case BalanceMeasure::kStageSeconds:
      return "stage_seconds";
    case BalanceMeasure::kBattleSecondsWon:
      return "battle_seconds_won";
  }
  return "";
}

std::vector<BalanceTarget> LoadBalanceTargets(const std::filesystem::path& assets_root,
                                              int stage_count) {
  const std::filesystem::path file = assets_root / kBalanceTargetsFile;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return {};
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string where = file.string();
  if (!in) throw BalanceError(where + ": cannot be read");
  const engine::Json j =
      engine::ParseJsonTextAs<BalanceError>(text.str(), where + ": not valid JSON: ");
  if (!j.is_object() || !j.contains("targets") || !j["targets"].is_array())
    throw BalanceError(where + ": \"targets\" must be a list of targets");
  std::vector<BalanceTarget> targets;
  for (std::size_t i = 0; i < j["targets"].size(); ++i) {
    const engine::Json& t = j["targets"][i];
    const std::string at = where + ": target " + std::to_string(i + 1) + ": ";
    if (!t.is_object()) throw BalanceError(at + "must be an object");
    BalanceTarget target;
    if (!t.contains("name") || !t["name"].is_string() || t["name"].get<std::string>().empty())
      throw BalanceError(at + "\"name\" must be text");
    target.name = t["name"];
    const std::string measure = t.value("measure", std::string());
    const auto known = std::find_if(std::begin(kMeasures), std::end(kMeasures),
                                    [&](BalanceMeasure m) { return measure == MeasureName(m); });
    if (known == std::end(kMeasures))
      throw BalanceError(at +
                         "\"measure\" must be first_try_win_rate, attempts_to_clear, "
                         "stage_seconds or battle_seconds_won");
    target.measure = *known;
    if (t.contains("stages")) {
      if (!t["stages"].is_array()) throw BalanceError(at + "\"stages\" must be a list of stages");
      for (const engine::Json& s : t["stages"]) {
        if (!s.is_number_integer() || s.get<std::int64_t>() < 1 ||
            s.get<std::int64_t>() > stage_count)
          throw BalanceError(at + "\"stages\" holds " + s.dump() + "; the game's stages are 1 to " +
                             std::to_string(stage_count));
        target.stages.push_back(s.get<int>() - 1);
      }
    }
    if (!t.contains("skill") || !t["skill"].is_number() || !(t["skill"].get<double>() >= 0) ||
        !(t["skill"].get<double>() <= 1))
      throw BalanceError(at + "\"skill\" must be a skill from 0 to 1");
    target.skill = t["skill"];
    if (!t.contains("min") || !t["min"].is_number() || !t.contains("max") ||
        !t["max"].is_number() || !(t["min"].get<double>() <= t["max"].get<double>()))
      throw BalanceError(at + "\"min\" and \"max\" must be numbers, min no more than max");
    target.min = t["min"];
    target.max = t["max"];
    targets.push_back(std::move(target));
  }
  return targets;
}

std::optional<double> MeasureOf(BalanceMeasure measure, const std::vector<ResultRow>& rows,
                                int stage, double skill) {
  std::vector<double> values;
  int plays = 0, first_try = 0;
  const ResultRow* last = nullptr;
  int cleared_at = 0;  // the attempt that cleared the play in hand; 0 while none has
  auto end_play = [&] {
    if (last && cleared_at > 0) values.push_back(cleared_at);
  };
  for (const ResultRow& r : rows) {
    if (r.attempt.stage != stage || SkillText(r.skill) != SkillText(skill)) continue;
    switch (measure) {
      case BalanceMeasure::kFirstTryWinRate:
        if (r.attempt.attempt == 1) {
          ++plays;
          first_try += r.attempt.won;
        }
        break;
      case BalanceMeasure::kAttemptsToClear:
        if (!last || last->seed != r.seed) {
          end_play();
          cleared_at = 0;
        }
        if (r.attempt.won && cleared_at == 0) cleared_at = r.attempt.attempt;
        last = &r;
        break;
      case BalanceMeasure::kStageSeconds:
        values.push_back(r.attempt.stage_seconds);
        break;
      case BalanceMeasure::kBattleSecondsWon:
        if (r.attempt.won && r.attempt.battle_seconds > 0)
          values.push_back(r.attempt.battle_seconds);
        break;
    }
  }
  end_play();
  if (measure == BalanceMeasure::kFirstTryWinRate) {
    if (plays == 0) return std::nullopt;
    return 100.0 * first_try / plays;
  }
  if (values.empty()) return std::nullopt;
  if (measure == BalanceMeasure::kAttemptsToClear) {
    double sum = 0;
    for (double v : values)
      sum += v;
    return sum / static_cast<double>(values.size());
  }
  return MedianOf(values);
}

std::vector<TargetResult> JudgeTargets(const std::vector<BalanceTarget>& targets,
                                       const std::vector<ResultRow>& rows) {
  std::vector<TargetResult> results;
  for (const BalanceTarget& t : targets) {
    std::vector<int> stages = t.stages;
    if (stages.empty())
      for (const ResultRow& r : rows)
        if (std::find(stages.begin(), stages.end(), r.attempt.stage) == stages.end())
          stages.push_back(r.attempt.stage);
    std::string measured, missed;
    for (int stage : stages) {
      const std::optional<double> value = MeasureOf(t.measure, rows, stage, t.skill);
      if (!value) continue;
      const std::string cell = "STAGE " + std::to_string(stage + 1) + ": " + ShortNumber(*value);
      measured += (measured.empty() ? "" : ", ") + cell;
      if (*value < t.min || *value > t.max) missed += (missed.empty() ? "" : ", ") + cell;
    }
    const std::string band = std::string(MeasureName(t.measure)) + " at skill " +
                             SkillText(t.skill) + " from " + ShortNumber(t.min) + " to " +
                             ShortNumber(t.max);
    TargetResult result;
    if (measured.empty()) {
      result.outcome = TargetResult::Outcome::kNotMeasured;
      result.line = "not measured: " + t.name + " (" + band + "; the sweep played none of it)";
    } else if (!missed.empty()) {
      result.outcome = TargetResult::Outcome::kMiss;
      result.line = "MISS: " + t.name + " (" + band + "; " + missed + ")";
    } else {
      result.outcome = TargetResult::Outcome::kPass;
      result.line = "pass: " + t.name + " (" + band + "; " + measured + ")";
    }
    results.push_back(std::move(result));
  }
  return results;
}

}  // namespace app
