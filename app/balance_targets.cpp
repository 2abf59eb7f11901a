/*
 * Reads the balance targets, works out their figures from the sweep's rows and writes a verdict
 * line for each target. LoadBalanceTargets turns the JSON into checked BalanceTarget values with
 * stage indexes from 0. JudgeTargets splits a target's stages into groups, asks MeasureOf for the
 * figure of each group and holds it against the band. MeasureOf finds the plays by watching for a
 * change between neighbouring rows, so the rows have to be in SortRows order first.
 */
#include "app/balance_targets.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "app/balance_options.h"
#include "engine/core/json_text.h"

namespace app {
namespace {

// LoadBalanceTargets accepts only the measures listed here, and MeasureList prints them in this
// order. A new measure needs an entry here, a name in MeasureName and its cases in MeasureOf.
constexpr BalanceMeasure kMeasures[] = {
    BalanceMeasure::kFirstTryWinRate,     BalanceMeasure::kAttemptsToClear,
    BalanceMeasure::kStageSeconds,        BalanceMeasure::kBattleSecondsWon,
    BalanceMeasure::kMostAttemptsToClear, BalanceMeasure::kLongestBattle,
    BalanceMeasure::kStalledAttempts};

std::string MeasureList() {
  std::string list;
  for (std::size_t i = 0; i < std::size(kMeasures); ++i)
    list += std::string(i == 0                          ? ""
                        : i + 1 == std::size(kMeasures) ? " or "
                                                        : ", ") +
            MeasureName(kMeasures[i]);
  return list;
}

// "STAGE 3" or "STAGES 6-10" (numbered as the player sees them), for the report's lines.
std::string StagesText(const std::vector<int>& stages) {
  if (stages.size() == 1) return "STAGE " + std::to_string(stages[0] + 1);
  std::vector<int> sorted = stages;
  std::sort(sorted.begin(), sorted.end());
  // Indexes 5 to 9 span 9 - 5 + 1 = 5, which equals their count, so they print as "STAGES 6-10";
  // indexes 0 and 2 span 3 but are two, so they print as "STAGES 1,3". The list must not be empty,
  // which JudgeTargets sees to.
  const bool run = sorted.back() - sorted.front() + 1 == static_cast<int>(sorted.size());
  if (run)
    return "STAGES " + std::to_string(sorted.front() + 1) + "-" + std::to_string(sorted.back() + 1);
  std::string text = "STAGES ";
  for (std::size_t i = 0; i < sorted.size(); ++i)
    text += (i ? "," : "") + std::to_string(sorted[i] + 1);
  return text;
}

// Takes a copy, so sorting leaves the caller's list alone. The list must not be empty. An even
// count takes the mean of the middle two: 1, 2, 3, 4 gives 2.5.
double MedianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Keeps four significant digits, for the text only; JudgeTargets compares the full value. A figure
// of 60.004 against a maximum of 60 is a miss although both print as 60.
std::string ShortNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", value);
  return text;
}

}  // namespace

// These names are also what a targets file writes under "measure", so changing one makes files
// that use the old name fail to load.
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
    case BalanceMeasure::kMostAttemptsToClear:
      return "most_attempts_to_clear";
    case BalanceMeasure::kLongestBattle:
      return "longest_battle_seconds";
    case BalanceMeasure::kStalledAttempts:
      return "stalled_attempts";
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
  // The test is on the file's own stream, which a failed open marks as failed. Copying nothing
  // from an empty file marks only `text`, so that case goes on to the JSON parser.
  if (!in) throw BalanceError(where + ": cannot be read");
  const engine::Json j =
      engine::ParseJsonTextAs<BalanceError>(text.str(), where + ": not valid JSON: ");
  // `j` is const, and [] on a const JSON object needs the key to exist, so contains comes first
  // here and for the fields below.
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
    // A missing measure reads as empty text, which matches no name and so gets the error that
    // lists the choices.
    const std::string measure = t.value("measure", std::string());
    const auto known = std::find_if(std::begin(kMeasures), std::end(kMeasures),
                                    [&](BalanceMeasure m) { return measure == MeasureName(m); });
    if (known == std::end(kMeasures))
      throw BalanceError(at + "\"measure\" must be " + MeasureList());
    target.measure = *known;
    if (t.contains("stages")) {
      if (!t["stages"].is_array()) throw BalanceError(at + "\"stages\" must be a list of stages");
      for (const engine::Json& s : t["stages"]) {
        // The range is checked at 64 bits before the value is narrowed to int; otherwise a number
        // such as 4294967297 could pass as stage 1.
        if (!s.is_number_integer() || s.get<std::int64_t>() < 1 ||
            s.get<std::int64_t>() > stage_count)
          throw BalanceError(at + "\"stages\" holds " + s.dump() + "; the game's stages are 1 to " +
                             std::to_string(stage_count));
        // The file's stage 3 becomes index 2, the numbering the rows use. An empty list means the
        // same as leaving "stages" out.
        target.stages.push_back(s.get<int>() - 1);
      }
    }
    if (t.contains("skill")) {
      if (!t["skill"].is_number() || !(t["skill"].get<double>() >= 0) ||
          !(t["skill"].get<double>() <= 1))
        throw BalanceError(at + "\"skill\" must be a skill from 0 to 1 (left out: every skill)");
      target.skill = t["skill"].get<double>();
    }
    if (t.contains("pooled")) {
      if (!t["pooled"].is_boolean()) throw BalanceError(at + "\"pooled\" must be true or false");
      target.pooled = t["pooled"].get<bool>();
    }
    if (t.contains("min_plays")) {
      if (!t["min_plays"].is_number_integer() || t["min_plays"].get<std::int64_t>() < 0 ||
          t["min_plays"].get<std::int64_t>() > std::numeric_limits<int>::max())
        throw BalanceError(at + "\"min_plays\" must be a whole number of plays, 0 or more");
      target.min_plays = t["min_plays"].get<int>();
    }
    // Both ends are required. They may be equal, which asks for one exact value, such as 0 to 0
    // for the stalled attempts.
    if (!t.contains("min") || !t["min"].is_number() || !t.contains("max") ||
        !t["max"].is_number() || !(t["min"].get<double>() <= t["max"].get<double>()))
      throw BalanceError(at + "\"min\" and \"max\" must be numbers, min no more than max");
    target.min = t["min"];
    target.max = t["max"];
    targets.push_back(std::move(target));
  }
  return targets;
}

// Goes through the rows once, collecting a value per attempt or per play or just counting, and
// reduces that at the end. `plays` counts all the matching plays, even those that gave no value.
std::optional<BalanceFigure> MeasureOf(BalanceMeasure measure, const std::vector<ResultRow>& rows,
                                       const std::vector<int>& stages,
                                       std::optional<double> skill) {
  std::vector<double> values;
  int plays = 0, first_try = 0, stalled = 0;
  // The play in hand: its last row, and the attempt that cleared it (0 while none has).
  const ResultRow* last = nullptr;
  int cleared_at = 0;
  // Closes the play in hand, when a row of another play arrives and once more after the loop. It
  // does nothing before the first row. A play of 8 attempts without a win adds 9 to the most
  // attempts and nothing to the mean.
  auto end_play = [&] {
    if (!last) return;
    if (measure == BalanceMeasure::kAttemptsToClear && cleared_at > 0) values.push_back(cleared_at);
    if (measure == BalanceMeasure::kMostAttemptsToClear)
      values.push_back(cleared_at > 0 ? cleared_at : last->attempt.attempt + 1);
  };
  for (const ResultRow& r : rows) {
    if (std::find(stages.begin(), stages.end(), r.attempt.stage) == stages.end()) continue;
    // Skills are compared as the report writes them, so two doubles that print alike count as the
    // same skill.
    if (skill && SkillText(r.skill) != SkillText(*skill)) continue;
    if (!last || last->attempt.stage != r.attempt.stage || last->seed != r.seed ||
        SkillText(last->skill) != SkillText(r.skill)) {
      end_play();
      cleared_at = 0;
      ++plays;
    }
    // Keeps the first win, should a play hold more than one.
    if (r.attempt.won && cleared_at == 0) cleared_at = r.attempt.attempt;
    last = &r;
    switch (measure) {
      case BalanceMeasure::kFirstTryWinRate:
        if (r.attempt.attempt == 1) first_try += r.attempt.won;
        break;
      case BalanceMeasure::kStageSeconds:
        values.push_back(r.attempt.stage_seconds);
        break;
      case BalanceMeasure::kBattleSecondsWon:
        // A win with no battle time is left out, so that zeros don't pull the median down.
        if (r.attempt.won && r.attempt.battle_seconds > 0)
          values.push_back(r.attempt.battle_seconds);
        break;
      case BalanceMeasure::kLongestBattle:
        values.push_back(r.attempt.battle_seconds);
        break;
      case BalanceMeasure::kStalledAttempts:
        stalled += r.attempt.stalled;
        break;
      // These two depend on how the whole play ended, so end_play collects them.
      case BalanceMeasure::kAttemptsToClear:
      case BalanceMeasure::kMostAttemptsToClear:
        break;
    }
  }
  // No later row follows the last play to close it.
  end_play();
  if (plays == 0) return std::nullopt;
  // These two are counts, so 0 is a real result and they return before the test for an empty list.
  // With 13 first-try wins in 20 plays the rate is 65.
  switch (measure) {
    case BalanceMeasure::kFirstTryWinRate:
      return BalanceFigure{100.0 * first_try / plays, plays};
    case BalanceMeasure::kStalledAttempts:
      return BalanceFigure{static_cast<double>(stalled), plays};
    default:
      break;
  }
  // Happens when, say, no play was cleared; the mean, maximum and median below all need at least
  // one value.
  if (values.empty()) return std::nullopt;
  switch (measure) {
    // The mean covers cleared plays alone: four plays, three of them cleared at attempts 1, 2 and
    // 6, give 3, with `plays` still 4.
    case BalanceMeasure::kAttemptsToClear: {
      double sum = 0;
      for (double v : values)
        sum += v;
      return BalanceFigure{sum / static_cast<double>(values.size()), plays};
    }
    case BalanceMeasure::kMostAttemptsToClear:
    case BalanceMeasure::kLongestBattle:
      return BalanceFigure{*std::max_element(values.begin(), values.end()), plays};
    default:
      return BalanceFigure{MedianOf(values), plays};
  }
}

std::vector<TargetResult> JudgeTargets(const std::vector<BalanceTarget>& targets,
                                       const std::vector<ResultRow>& rows) {
  std::vector<TargetResult> results;
  for (const BalanceTarget& t : targets) {
    std::vector<int> stages = t.stages;
    // A target without stages takes those found in the rows, in order of first appearance, at
    // whatever skill they were played.
    if (stages.empty())
      for (const ResultRow& r : rows)
        if (std::find(stages.begin(), stages.end(), r.attempt.stage) == stages.end())
          stages.push_back(r.attempt.stage);
    // The figures: one a stage, or one for all of them.
    std::vector<std::vector<int>> groups;
    if (t.pooled) {
      // The stages of it the sweep played, so that the figure names what it covers.
      std::vector<int> played;
      // MeasureOf serves here as a test of whether the stage has a figure. A stage that was played
      // but gave no value, such as one never cleared under attempts_to_clear, is dropped too, and
      // its plays don't count towards min_plays.
      for (int stage : stages)
        if (MeasureOf(t.measure, rows, {stage}, t.skill)) played.push_back(stage);
      if (!played.empty()) groups.push_back(played);
    } else
      for (int stage : stages)
        groups.push_back({stage});
    std::string measured, missed, too_few;
    for (const std::vector<int>& group : groups) {
      const std::optional<BalanceFigure> figure = MeasureOf(t.measure, rows, group, t.skill);
      if (!figure) continue;
      // Comes before the band is looked at, so a figure from too few plays neither passes nor
      // misses. With min_plays 20, a stage of 12 plays is only noted as "STAGE 3: 12 plays".
      if (figure->plays < t.min_plays) {
        too_few += (too_few.empty() ? "" : ", ") + StagesText(group) + ": " +
                   std::to_string(figure->plays) + " plays";
        continue;
      }
      std::string cell = StagesText(group) + ": " + ShortNumber(figure->value);
      if (t.pooled) cell += " (" + std::to_string(figure->plays) + " plays)";
      measured += (measured.empty() ? "" : ", ") + cell;
      // Both ends of the band belong to it. A figure outside is in `measured` as well as `missed`,
      // so an empty `measured` means that nothing was judged.
      if (figure->value < t.min || figure->value > t.max)
        missed += (missed.empty() ? "" : ", ") + cell;
    }
    // Reads, for example, "first_try_win_rate at skill 0.5 from 40 to 70, of at least 20 plays".
    std::string band = std::string(MeasureName(t.measure)) +
                       (t.skill ? " at skill " + SkillText(*t.skill) : " at every skill") +
                       (t.pooled ? ", pooled," : "") + " from " + ShortNumber(t.min) + " to " +
                       ShortNumber(t.max);
    if (t.min_plays > 0) band += ", of at least " + std::to_string(t.min_plays) + " plays";
    TargetResult result;
    // One figure outside the band makes the target a miss, and the line then lists only such
    // figures. Stages with too few plays are named only when nothing else was measured; otherwise
    // the verdict rests on the remaining figures.
    if (measured.empty()) {
      result.outcome = TargetResult::Outcome::kNotMeasured;
      result.line = "not measured: " + t.name + " (" + band + "; " +
                    (too_few.empty() ? "the sweep played none of it"
                                     : "the sweep played too few: " + too_few) +
                    ")";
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
