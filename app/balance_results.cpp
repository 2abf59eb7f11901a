/*
 * Converts attempts to CSV rows and back, and a report's description to JSON and back. FormatRow
 * and ParseRow share one fixed order of columns, which the header and the column names have to
 * follow too. Reading goes from ParseResults, which checks the header, through ParseRow, which
 * checks the number of columns, to Cell, which checks a single number. Input that fails one of
 * these checks ends in a BalanceError that starts with the caller's `where`. SortRows gives the
 * order by which MeasureOf (app/balance_targets.cpp) tells plays apart.
 */
#include "app/balance_results.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <sstream>
#include <tuple>

#include "app/balance_options.h"
#include "engine/core/json_text.h"

namespace app {
namespace {

// ParseResults compares the first line with this text exactly, so renaming, adding or moving a
// column makes results files written before the change unreadable.
constexpr const char* kHeader =
    "stage,skill,seed,attempt,won,stalled,stage_s,hole_s,battle_s,captured,weight,boss_hp,"
    "boss_hp_left,timer_level,size_level,weight_level";
constexpr std::size_t kColumns = 16;

// ParseRow checks the number of cells before it calls this, so `i` is within `cells`.
template <class T>
T Cell(const std::vector<std::string>& cells, std::size_t i, const std::string& where) {
  // Used only in the error message; the order has to follow kHeader, or a bad value is blamed on
  // the wrong column.
  static const char* names[kColumns] = {
      "stage",        "skill",       "seed",       "attempt",     "won",    "stalled",
      "stage_s",      "hole_s",      "battle_s",   "captured",    "weight", "boss_hp",
      "boss_hp_left", "timer_level", "size_level", "weight_level"};
  T value{};
  const std::string& text = cells[i];
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars succeeds even when it stops early, so the end is checked too: "12x" stops at the x,
  // and "1.5" in a whole-number column stops at the point. A number out of T's range comes back as
  // an error in `ec`.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    throw BalanceError(where + ": the column " + names[i] + " holds \"" + text +
                       "\", not a number");
  return value;
}

}  // namespace

const char* CsvHeader() {
  return kHeader;
}

// The digits written here are all that ParseRow can get back: a stage of 12.3456 seconds is
// written as 12.346, and `hole_seconds` and `boss_hp` are rounded to whole numbers.
std::string FormatRow(double skill, int seed, const Attempt& a) {
  char text[512];
  std::snprintf(text, sizeof text, "%d,%s,%d,%d,%d,%d,%.3f,%.0f,%.3f,%d,%.1f,%.0f,%.1f,%d,%d,%d",
                a.stage, SkillText(skill).c_str(), seed, a.attempt, a.won ? 1 : 0,
                a.stalled ? 1 : 0, a.stage_seconds, a.hole_seconds, a.battle_seconds, a.captured,
                a.weight, a.boss_hp, a.boss_hp_left, a.timer_level, a.size_level, a.weight_level);
  return text;
}

ResultRow ParseRow(const std::string& line, const std::string& where) {
  std::vector<std::string> cells;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, ','))
    cells.push_back(cell);
  // getline gives no cell after a final comma: "1,2," yields two cells. Adding the empty one keeps
  // the count right, so Cell can name the empty column.
  if (!line.empty() && line.back() == ',') cells.push_back("");
  if (cells.size() != kColumns)
    throw BalanceError(where + ": " + std::to_string(cells.size()) + " columns, not " +
                       std::to_string(kColumns) + " (" + kHeader + ")");
  ResultRow r;
  r.line = line;
  Attempt& a = r.attempt;
  a.stage = Cell<int>(cells, 0, where);
  r.skill = Cell<double>(cells, 1, where);
  r.seed = Cell<int>(cells, 2, where);
  a.attempt = Cell<int>(cells, 3, where);
  // Any number but 0 reads as true, here and for `stalled`; FormatRow writes 1 or 0.
  a.won = Cell<int>(cells, 4, where) != 0;
  a.stalled = Cell<int>(cells, 5, where) != 0;
  a.stage_seconds = Cell<double>(cells, 6, where);
  a.hole_seconds = Cell<double>(cells, 7, where);
  a.battle_seconds = Cell<double>(cells, 8, where);
  a.captured = Cell<int>(cells, 9, where);
  a.weight = Cell<double>(cells, 10, where);
  a.boss_hp = Cell<double>(cells, 11, where);
  a.boss_hp_left = Cell<double>(cells, 12, where);
  a.timer_level = Cell<int>(cells, 13, where);
  a.size_level = Cell<int>(cells, 14, where);
  a.weight_level = Cell<int>(cells, 15, where);
  return r;
}

std::vector<ResultRow> ParseResults(const std::string& text, const std::string& where) {
  std::vector<ResultRow> rows;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (number == 1) {
      if (line != kHeader)
        throw BalanceError(where + ": line 1 is not the results header (" + kHeader + ")");
      continue;
    }
    if (line.empty()) continue;
    rows.push_back(ParseRow(line, where + " line " + std::to_string(number)));
  }
  // Reached with 0 only when the text has no characters at all; a lone line end already fails the
  // header check. A header without rows is accepted and gives an empty list.
  if (number == 0) throw BalanceError(where + ": empty; a results file starts with its header");
  return rows;
}

void SortRows(std::vector<ResultRow>& rows) {
  // The sort brings the rows of one play together with its attempts in rising order. Rows with
  // equal keys keep the order they came in.
  std::stable_sort(rows.begin(), rows.end(), [](const ResultRow& a, const ResultRow& b) {
    return std::tie(a.attempt.stage, a.skill, a.seed, a.attempt.attempt) <
           std::tie(b.attempt.stage, b.skill, b.seed, b.attempt.attempt);
  });
}

// ParseReportJson looks up these same keys, so a key renamed here has to be renamed there.
std::string ReportJson(const ReportInfo& info) {
  engine::OrderedJson j;
  j["version"] = info.version;
  j["content"] = info.content;
  j["stages"] = engine::OrderedJson::array();
  for (const StageInfo& s : info.stages)
    j["stages"].push_back(
        {{"layout", s.layout}, {"boss_area", s.boss_area}, {"boss_hp", s.boss_hp}});
  engine::OrderedJson sweep;
  sweep["skills"] = info.skills;
  sweep["first_seed"] = info.first_seed;
  sweep["seeds"] = info.seeds;
  sweep["stages"] = info.stage_indexes;
  sweep["attempts"] = info.attempts;
  sweep["shard_count"] = info.shard_count;
  j["sweep"] = sweep;
  j["shards"] = info.shards;
  j["plays"] = info.plays;
  j["jobs"] = info.jobs;
  j["wall_seconds"] = info.wall_seconds;
  j["cpu_seconds"] = info.cpu_seconds;
  return j.dump(1) + "\n";
}

ReportInfo ParseReportJson(const std::string& text, const std::string& where) {
  engine::Json j = engine::ParseJsonTextAs<BalanceError>(text, where + ": not valid JSON: ");
  ReportInfo info;
  // Set before a value is read, so that the catch below can name the field: the JSON exceptions
  // for a missing key and for a wrong type both end up there.
  std::string field;
  try {
    field = "version";
    info.version = j.at("version").get<std::string>();
    field = "content";
    info.content = j.at("content").get<std::string>();
    field = "stages";
    for (const engine::Json& s : j.at("stages"))
      info.stages.push_back({s.at("layout").get<std::string>(),
                             s.at("boss_area").get<std::string>(), s.at("boss_hp").get<double>()});
    const engine::Json& sweep = j.at("sweep");
    field = "sweep.skills";
    info.skills = sweep.at("skills").get<std::vector<double>>();
    field = "sweep.first_seed";
    // Reports from before seed ranges played seeds from 1.
    info.first_seed = sweep.value("first_seed", 1);
    field = "sweep.seeds";
    info.seeds = sweep.at("seeds").get<int>();
    field = "sweep.stages";
    info.stage_indexes = sweep.at("stages").get<std::vector<int>>();
    field = "sweep.attempts";
    info.attempts = sweep.at("attempts").get<int>();
    field = "sweep.shard_count";
    info.shard_count = sweep.at("shard_count").get<int>();
    field = "shards";
    info.shards = j.at("shards").get<std::vector<int>>();
    field = "plays";
    info.plays = j.at("plays").get<int>();
    field = "jobs";
    info.jobs = j.at("jobs").get<int>();
    field = "wall_seconds";
    info.wall_seconds = j.at("wall_seconds").get<double>();
    field = "cpu_seconds";
    info.cpu_seconds = j.at("cpu_seconds").get<double>();
  } catch (const engine::Json::exception&) {
    throw BalanceError(where + ": the field " + field + " is missing or of the wrong kind");
  }
  return info;
}

}  // namespace app
