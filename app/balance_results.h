// What a balance sweep writes down: a CSV row per attempt, and the report's identity (the
// build, its stage list and the sweep) that a merge checks.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "app/attempt_log.h"

namespace app {

// A problem with the sweep's input or with a report folder; the message names it.
class BalanceError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ResultRow {
  double skill = 0;
  int seed = 0;
  Attempt attempt;
  std::string line;  // the row as written (no line end)
};

const char* CsvHeader();  // no line end
std::string FormatRow(double skill, int seed, const Attempt& a);
// Throws BalanceError naming `where` and the column at fault.
ResultRow ParseRow(const std::string& line, const std::string& where);
// The rows of a results.csv text (its header checked).
std::vector<ResultRow> ParseResults(const std::string& text, const std::string& where);
// Stage, skill, seed, attempt.
void SortRows(std::vector<ResultRow>& rows);

struct StageInfo {
  std::string layout;     // the template of its falling objects
  std::string boss_area;  // the template of its boss area
  double boss_hp = 0;
  bool operator==(const StageInfo&) const = default;
};

struct ReportInfo {
  // The build.
  std::string version;
  std::string content;  // the content digest of the assets
  std::vector<StageInfo> stages;
  // The sweep.
  std::vector<double> skills;
  int first_seed = 1;  // the seeds played: first_seed to first_seed + seeds - 1
  int seeds = 0;
  std::vector<int> stage_indexes;
  int attempts = 0;
  int shard_count = 1;
  std::vector<int> shards;  // the parts this report holds, from 1
  // How it went.
  int plays = 0;
  int jobs = 0;
  double wall_seconds = 0;
  double cpu_seconds = 0;  // the children's, user and system
};

std::string ReportJson(const ReportInfo& info);
// Throws BalanceError naming `where` and the field at fault.
ReportInfo ParseReportJson(const std::string& text, const std::string& where);

}  // namespace app
