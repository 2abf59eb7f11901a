/*
 * Runs the balance command, which plays stages with a bot at set skills and seeds and gathers the
 * attempts into one report. RunBalance reads the options and takes one of three paths. A sweep
 * plans its plays, starts this same executable once for each of them on a pool of threads, and
 * parses the rows the children print. A single play is the child's side of that: it plays one
 * stage and prints its rows to standard output. A merge reads reports of earlier sweeps, checks
 * that they belong together and joins their rows. Sweep and merge both end in WriteReport, after
 * the output folder has been checked and made.
 */
#include "app/balance.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "app/balance_html.h"
#include "app/balance_options.h"
#include "app/balance_play.h"
#include "app/balance_results.h"
#include "app/balance_targets.h"
#include "app/child_process.h"
#include "app/content_digest.h"
#include "app/options.h"
#include "engine/core/output_file.h"
#include "flow/release_version.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// CheckOut accepts a folder that holds just these names, and Merge lists them as its inputs.
// WriteReport spells out the same names beside their texts, so a change here has to be made there
// too.
const char* const kReportFiles[] = {"results.csv", "index.html", "report.json"};

// What tells one play of a sweep from another. The number of attempts is the same for the whole
// sweep, so it is passed to RunOne separately.
struct PlayKey {
  int stage = 0;
  double skill = 0;
  int seed = 0;
};

// Every play of the sweep in order (stage, skill, seed); part I of N takes the plays I-1,
// I-1+N, I-1+2N, ... so that every part gets its share of each stage and skill.
std::vector<PlayKey> PlanSweep(const BalanceOptions& o, const std::vector<int>& stages) {
  std::vector<PlayKey> all, part;
  for (int stage : stages)
    for (double skill : o.skills)
      for (int seed = o.first_seed; seed < o.first_seed + o.seeds; ++seed)
        all.push_back({stage, skill, seed});
  // Parts count from 1 and indexes from 0: part 2 of 3 takes indexes 1, 4, 7 and so on. The parts
  // are disjoint and cover the sweep only if each one is planned from the same lists in the same
  // order, which is why Sweep sorts the stages and skills first.
  for (std::size_t i = 0; i < all.size(); ++i)
    if (static_cast<int>(i % static_cast<std::size_t>(o.shard_count)) == o.shard - 1)
      part.push_back(all[i]);
  return part;
}

// The report's files, as outputs of --out (engine/core/output_file.h).
std::vector<engine::NamedPath> ReportOutputs(const std::string& out) {
  std::vector<engine::NamedPath> outputs;
  for (const char* name : kReportFiles)
    outputs.push_back({"--out", fs::path(out) / name, "a report file"});
  return outputs;
}

// The report folder may be new, empty, or hold an earlier report (replaced at the end).
void CheckOut(const std::string& out) {
  // The filesystem calls here take an error code, so a path that cannot be examined gives a false
  // answer instead of an exception.
  std::error_code ec;
  fs::path path(out);
  if (!fs::exists(path, ec)) {
    // The absolute form gives a bare name such as "report" a parent to test. In /work, "report/"
    // becomes "/work/report/", whose file name is empty; one step up gives "/work/report", and its
    // parent is "/work".
    fs::path target = fs::absolute(path, ec).lexically_normal();
    if (!target.has_filename()) target = target.parent_path();  // "report/" names "report"
    const fs::path parent = target.parent_path();
    if (!fs::is_directory(parent, ec))
      throw BalanceError("--out " + out + ": its folder " + parent.string() +
                         " does not exist; make it first");
    if (::access(parent.c_str(), W_OK) != 0)
      throw BalanceError("--out " + out + ": its folder " + parent.string() +
                         " cannot be written; name a folder in one that can");
    return;
  }
  if (!fs::is_directory(path, ec))
    throw BalanceError("--out " + out + " is a file, not a folder; name a folder for the report");
  if (auto problem = engine::OutputProblem(ReportOutputs(out))) throw BalanceError(*problem);
  // A single foreign name refuses the folder, so a mistyped --out does not mix a report into a
  // folder kept for something else.
  for (const auto& entry : fs::directory_iterator(path, ec)) {
    const std::string name = entry.path().filename().string();
    if (std::find(std::begin(kReportFiles), std::end(kReportFiles), name) == std::end(kReportFiles))
      throw BalanceError("--out " + out + " holds " + name +
                         ", which is not part of a report; name a new or empty folder");
  }
}

// Makes the report folder, before any play runs, and checks that its files can be written, so
// that a sweep is never played to find at its end that it cannot be kept.
void PrepareOut(const std::string& out, const std::vector<engine::NamedPath>& inputs = {}) {
  std::error_code ec;
  // A folder that is already there is not an error, so an earlier report's folder passes through
  // here as well.
  fs::create_directories(out, ec);
  if (ec)
    throw BalanceError("--out " + out + ": cannot make the report folder (" + ec.message() +
                       "); name a folder where one can be made");
  if (auto problem = engine::OutputProblem(ReportOutputs(out), inputs))
    throw BalanceError(*problem);
}

// Reads the whole file as bytes, with no newline translation. `what` serves only the error
// message.
std::string ReadFile(const fs::path& file, const std::string& what) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw BalanceError(file.string() + ": cannot read " + what);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes each file beside its place and renames it there, so that a report is never left half
// written.
// Returns 1 when `check` and a target is missed, 0 otherwise; says how each target went.
int WriteReport(const std::string& out, const ReportInfo& info, std::vector<ResultRow> rows,
                const std::vector<BalanceTarget>& targets, bool check) {
  // The rows are taken by value because they are sorted here. The targets are judged before any
  // text is built, since the page shows their outcomes.
  SortRows(rows);
  const std::vector<TargetResult> judged = JudgeTargets(targets, rows);
  std::string csv = std::string(CsvHeader()) + "\n";
  for (const ResultRow& r : rows)
    csv += r.line + "\n";
  // All three texts are complete before the first file is touched, so an exception while building
  // them leaves an earlier report as it was. The files are then replaced one by one, the page
  // last.
  const std::pair<const char*, std::string> files[] = {
      {"results.csv", csv},
      {"report.json", ReportJson(info)},
      {"index.html", ReportHtml(info, rows, targets, judged)}};
  for (const auto& [name, text] : files) {
    // A report file that is a symbolic link is written through to its target.
    fs::path final_path = engine::WriteTarget(fs::path(out) / name);
    // The temporary file lies in the same folder as the final one because a rename cannot cross
    // file systems.
    fs::path temporary = final_path;
    temporary += ".partial";
    {
      std::ofstream f(temporary, std::ios::binary | std::ios::trunc);
      f << text;
      // The flush brings a failed write, such as one on a full disk, out before the test; the
      // destructor would swallow it. The block then closes the file before it is renamed.
      f.flush();
      if (!f) throw std::runtime_error("cannot write " + temporary.string());
    }
    fs::rename(temporary, final_path);
  }
  int missed = 0;
  for (const TargetResult& r : judged) {
    std::fprintf(stderr, "balance: %s\n", r.line.c_str());
    // The comparison adds 1 for a miss and 0 for any other outcome.
    missed += r.outcome == TargetResult::Outcome::kMiss;
  }
  // The report is already in place here: --check changes the exit code, not what is written.
  if (check && missed > 0) {
    std::fprintf(stderr, "balance: --check: %d of %zu targets missed\n", missed, judged.size());
    return 1;
  }
  return 0;
}

// User and system time of the child processes that have ended and been waited for. The system
// keeps it as a running total for this process, so Sweep takes the difference of two readings.
double ChildCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Switches to minutes at 90 seconds: 89 gives "89 s", 90 gives "1.5 min".
std::string Duration(double seconds) {
  char text[32];
  if (seconds < 90)
    std::snprintf(text, sizeof text, "%.0f s", seconds);
  else
    std::snprintf(text, sizeof text, "%.1f min", seconds / 60);
  return text;
}

// Starts as a failure and turns ok only at the end of RunOne, so an ok outcome has at least one
// row. A failed one may still hold the rows parsed before the bad line; Sweep does not use them.
struct PlayOutcome {
  bool ok = false;
  std::vector<ResultRow> rows;
  std::string problem;  // when not ok
};

// Plays one key in a child process, through the --play branch of RunBalance, and parses one row
// from each line it prints. Failures it detects come back as text, so that Sweep can count them
// and quote one.
PlayOutcome RunOne(const fs::path& executable, const fs::path& root, const PlayKey& key,
                   int attempts) {
  const std::string play =
      std::to_string(key.stage) + "," + SkillText(key.skill) + "," + std::to_string(key.seed);
  std::vector<std::string> argv = {
      executable.string(),      "balance",  "--play",     play, "--attempts",
      std::to_string(attempts), "--assets", root.string()};
  ChildResult child = RunChild(argv);
  PlayOutcome outcome;
  std::string command;
  // The joined command is for messages only; the child gets its arguments as separate strings, so
  // spaces in a path do no harm.
  for (const std::string& a : argv)
    command += (command.empty() ? "" : " ") + a;
  if (!child.start_error.empty()) {
    outcome.problem = "could not start " + command + ": " + child.start_error;
    return outcome;
  }
  if (child.exit_code != 0) {
    // Keeps the last 2000 bytes, where the final error stands: of 5000 bytes the first 3000 are
    // dropped.
    std::string err =
        child.err.size() > 2000 ? child.err.substr(child.err.size() - 2000) : child.err;
    outcome.problem = command +
                      (child.signal ? " ended by signal " + std::to_string(child.signal)
                                    : " exited with " + std::to_string(child.exit_code)) +
                      ":\n" + err;
    return outcome;
  }
  // This runs on a worker thread, where an exception that left the thread's function would end the
  // whole program.
  try {
    std::istringstream lines(child.out);
    std::string line;
    while (std::getline(lines, line))
      if (!line.empty()) outcome.rows.push_back(ParseRow(line, "play " + play));
  } catch (const BalanceError& e) {
    outcome.problem = command + ": " + e.what();
    return outcome;
  }
  // A child that exits with 0 but prints no row counts as failed; otherwise its play would be
  // missing from the report without a word.
  if (outcome.rows.empty()) {
    outcome.problem = command + ": no attempt came to an end";
    return outcome;
  }
  outcome.ok = true;
  return outcome;
}

// Everything that can refuse the sweep, from the stage list and targets to the output folder, is
// settled before the first child starts. Returns WriteReport's code, or 1 when a play failed.
int Sweep(const BalanceOptions& o, const fs::path& executable, const fs::path& root) {
  ReportInfo info;
  info.version = ReleaseVersion::VERSION;
  info.content = ContentDigest(root);
  info.stages = LoadStageList(root);
  const int count = static_cast<int>(info.stages.size());
  const std::vector<BalanceTarget> targets = LoadBalanceTargets(root, count);
  if (o.stages) {
    // The upper bound depends on the content: with 12 stages, 11 is the last index that passes.
    for (int k : *o.stages)
      if (k >= count)
        throw BalanceError("--stages: stage " + std::to_string(k) + " is not one of the game's " +
                           std::to_string(count) + " stages (0 to " + std::to_string(count - 1) +
                           ")");
    info.stage_indexes = *o.stages;
    // Sorted so that "3,1" and "1,3" plan the same parts, and so that Merge, which compares these
    // lists element by element, takes them for the same sweep. The same holds for the skills
    // below.
    std::sort(info.stage_indexes.begin(), info.stage_indexes.end());
  } else {
    for (int k = 0; k < count; ++k)
      info.stage_indexes.push_back(k);
  }
  info.skills = o.skills;
  std::sort(info.skills.begin(), info.skills.end());
  info.first_seed = o.first_seed;
  info.seeds = o.seeds;
  info.attempts = o.attempts;
  info.shard_count = o.shard_count;
  // A sweep's report names its one part; a merged report lists all the parts it holds.
  info.shards = {o.shard};
  BalanceOptions sorted = o;
  sorted.skills = info.skills;
  const std::vector<PlayKey> plays = PlanSweep(sorted, info.stage_indexes);
  // The plays of this part, not of the whole sweep; Merge adds them up.
  info.plays = static_cast<int>(plays.size());
  PrepareOut(o.out);
  // hardware_concurrency may return 0 when the number is unknown.
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // No more workers than plays: 8 jobs for 3 plays become 3. A part with no plays still gets one
  // worker, which ends at once.
  info.jobs = std::min(o.jobs > 0 ? o.jobs : cores, std::max(1, info.plays));

  std::fprintf(
      stderr, "balance: %d plays (%zu stages x %zu skills x %d seeds%s), %d at once\n", info.plays,
      info.stage_indexes.size(), info.skills.size(), info.seeds,
      o.shard_count > 1
          ? (", part " + std::to_string(o.shard) + " of " + std::to_string(o.shard_count)).c_str()
          : "",
      info.jobs);
  const auto started = std::chrono::steady_clock::now();
  const double cpu_before = ChildCpuSeconds();
  // One slot for each play, filled by index, so the rows are gathered in the planned order however
  // the plays finish.
  std::vector<PlayOutcome> outcomes(plays.size());
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::condition_variable changed;
  // Guarded by `mutex` while the workers run.
  int finished = 0, failed = 0;
  std::vector<std::thread> workers;
  for (int w = 0; w < info.jobs; ++w) {
    workers.emplace_back([&] {
      // The atomic increment hands each index to one worker. Each worker overshoots once to learn
      // that the work is done, so with 3 plays and 2 workers `next` ends at 5.
      for (std::size_t i = next++; i < plays.size(); i = next++) {
        // Played before the lock is taken; under it the plays would run one after another.
        PlayOutcome outcome = RunOne(executable, root, plays[i], o.attempts);
        std::lock_guard lock(mutex);
        if (!outcome.ok) ++failed;
        outcomes[i] = std::move(outcome);
        ++finished;
        changed.notify_one();
      }
    });
  }
  // On a terminal one line that keeps changing; elsewhere a line at each tenth of the sweep.
  const bool terminal = isatty(STDERR_FILENO) != 0;
  {
    std::unique_lock lock(mutex);
    // 250 plays give a step of 25, so a line appears when 25, 50 and so on have finished. Below 10
    // plays the step is 1.
    const int step = std::max(1, info.plays / 10);
    int last_step = 0;
    while (finished < info.plays) {
      // Gives up the lock while it waits, so workers can store results. The time limit keeps the
      // clock on a terminal moving during long plays, and the loop tests `finished` again after
      // each wake, whatever caused it.
      changed.wait_for(lock, std::chrono::milliseconds(500));
      if (!terminal && finished / step == last_step) continue;
      last_step = finished / step;
      const double elapsed =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      std::string line = "balance: " + std::to_string(finished) + "/" + std::to_string(info.plays) +
                         " plays, " + Duration(elapsed);
      // The mean time per finished play times the plays left: 10 of 40 done in 30 s gives 30 / 10
      // * 30 = 90, shown as "1.5 min".
      if (finished > 0 && finished < info.plays)
        line += ", about " + Duration(elapsed / finished * (info.plays - finished)) + " left";
      if (failed) line += ", " + std::to_string(failed) + " failed";
      // On a terminal the line goes back to its start and is cleared first, so a shorter text
      // leaves no remains of a longer one.
      std::fprintf(stderr, terminal ? "\r\033[K%s" : "%s\n", line.c_str());
      std::fflush(stderr);
    }
  }
  // The workers hold references to this function's locals, so they must end before it returns.
  // After the joins the outcomes and counters can be read without the lock.
  for (std::thread& t : workers)
    t.join();
  if (terminal) std::fputc('\n', stderr);
  info.wall_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  info.cpu_seconds = ChildCpuSeconds() - cpu_before;

  std::vector<ResultRow> rows;
  for (const PlayOutcome& outcome : outcomes) {
    // One failed play gives up the whole report, so an earlier one in the folder stays as it was.
    // The problem quoted is the first in planned order, not the first to happen.
    if (!outcome.ok) {
      std::fprintf(stderr, "balance: %d of %d plays failed; nothing written. The first: %s\n",
                   failed, info.plays, outcome.problem.c_str());
      return 1;
    }
    rows.insert(rows.end(), outcome.rows.begin(), outcome.rows.end());
  }
  const int code = WriteReport(o.out, info, rows, targets, o.check);
  // The rate divides by wall time times jobs: 120 plays in 60 s with 4 jobs are 120 / 240 = 0.5
  // plays per core-second.
  std::fprintf(stderr,
               "balance: %d plays, %zu attempts in %.1f s (%.2f plays per core-second with %d "
               "jobs; the plays used %.1f s of processor time); report in %s\n",
               info.plays, rows.size(), info.wall_seconds,
               info.plays / (info.wall_seconds * info.jobs), info.jobs, info.cpu_seconds,
               (fs::path(o.out) / "index.html").c_str());
  return code;
}

// Puts a stage list on one line for the mismatch message, each stage as index, layout, boss area
// and hit points, parted by semicolons.
std::string Describe(const std::vector<StageInfo>& stages) {
  std::string text;
  for (std::size_t k = 0; k < stages.size(); ++k) {
    char hp[32];
    std::snprintf(hp, sizeof hp, "%g", stages[k].boss_hp);
    text += (k ? "; " : "") + std::to_string(k) + " " + stages[k].layout + " + " +
            stages[k].boss_area + " (" + hp + ")";
  }
  return text;
}

// The first report sets the terms that the later ones must match. Nothing is created until all
// reports have been read and have passed. Returns WriteReport's code.
int Merge(const BalanceOptions& o, const std::optional<fs::path>& root) {
  std::error_code ec;
  // `equivalent` compares the folders themselves, so another spelling of the path or a symbolic
  // link is recognised too. An --out that does not exist yet cannot be one of the inputs.
  for (const std::string& dir : o.merge)
    if (fs::exists(o.out, ec) && fs::equivalent(dir, o.out, ec))
      throw BalanceError("--out " + o.out + " is one of the reports to merge; name another folder");
  std::optional<ReportInfo> merged;
  std::vector<ResultRow> rows;
  std::set<int> shards;
  std::string first;
  for (const std::string& dir : o.merge) {
    if (!fs::is_directory(dir, ec))
      throw BalanceError("--merge " + dir + " is not a folder; name report folders");
    ReportInfo info = ParseReportJson(ReadFile(fs::path(dir) / "report.json", "the report"),
                                      (fs::path(dir) / "report.json").string());
    const std::string csv_path = (fs::path(dir) / "results.csv").string();
    std::vector<ResultRow> part = ParseResults(ReadFile(csv_path, "the results"), csv_path);
    if (!merged) {
      // The copy keeps what describes the sweep and clears what belongs to one part. Plays and
      // processor time are then summed, the first report's included; wall time and jobs stay 0 in
      // a merged report.
      merged = info;
      first = dir;
      merged->shards.clear();
      merged->plays = 0;
      merged->wall_seconds = 0;
      merged->cpu_seconds = 0;
      merged->jobs = 0;
    } else {
      const std::string both = first + " and " + dir;
      if (info.version != merged->version || info.content != merged->content)
        throw BalanceError("--merge: " + both + " come from different builds (version " +
                           merged->version + ", content " + merged->content + " against " +
                           info.version + ", " + info.content + "); merge parts of one build");
      if (!(info.stages == merged->stages))
        throw BalanceError("--merge: " + both + " have different stage lists (" +
                           Describe(merged->stages) + " against " + Describe(info.stages) + ")");
      if (info.skills != merged->skills || info.seeds != merged->seeds ||
          info.first_seed != merged->first_seed || info.stage_indexes != merged->stage_indexes ||
          info.attempts != merged->attempts || info.shard_count != merged->shard_count)
        throw BalanceError("--merge: " + both +
                           " are parts of different sweeps (skills, seeds, stages, attempts or "
                           "number of parts); merge the parts of one sweep");
    }
    // By now the number of parts is known to match the first report's. A part outside 1 to that
    // number would also upset the count of missing parts below.
    for (int s : info.shards)
      if (s < 1 || s > info.shard_count)
        throw BalanceError("--merge " + dir + " holds part " + std::to_string(s) + " of " +
                           std::to_string(info.shard_count) +
                           ", which is no part (they run from 1 "
                           "to " +
                           std::to_string(info.shard_count) +
                           "); its report.json is damaged or not of this sweep");
    // A part given twice would put its rows in the results twice. A report may hold several parts,
    // so an earlier merge of 1 and 2 can be merged with 3.
    for (int s : info.shards)
      if (!shards.insert(s).second)
        throw BalanceError("--merge: part " + std::to_string(s) + " of " +
                           std::to_string(info.shard_count) + " is in more than one folder (" +
                           dir + " and an earlier one); give each part once");
    merged->plays += info.plays;
    merged->cpu_seconds += info.cpu_seconds;
    rows.insert(rows.end(), part.begin(), part.end());
  }
  // The test at the top compares whole folders; this list gives PrepareOut the single files that
  // the merge has read.
  std::vector<engine::NamedPath> inputs;
  for (const std::string& dir : o.merge)
    for (const char* name : kReportFiles)
      inputs.push_back({"--merge", fs::path(dir) / name});
  PrepareOut(o.out, inputs);
  // The set iterates in ascending order, so the part list does not depend on the order of the
  // folders.
  merged->shards.assign(shards.begin(), shards.end());
  // An incomplete merge is allowed and only announced: parts 1 and 3 of 4 give "missing: 2, 4".
  if (static_cast<int>(shards.size()) < merged->shard_count) {
    std::string missing;
    for (int s = 1; s <= merged->shard_count; ++s)
      if (!shards.count(s)) missing += (missing.empty() ? "" : ", ") + std::to_string(s);
    std::fprintf(stderr, "balance: merging %zu of %d parts; missing: %s\n", shards.size(),
                 merged->shard_count, missing.c_str());
  }
  // With no assets folder the target list is empty and nothing can be missed; RunBalance has
  // already refused that case when --check is given.
  const std::vector<BalanceTarget> targets =
      root ? LoadBalanceTargets(*root, static_cast<int>(merged->stages.size()))
           : std::vector<BalanceTarget>{};
  const int code = WriteReport(o.out, *merged, rows, targets, o.check);
  std::fprintf(stderr, "balance: merged %zu reports, %d plays, %zu attempts into %s\n",
               o.merge.size(), merged->plays, rows.size(), o.out.c_str());
  return code;
}

}  // namespace

// Returns the exit code: 2 for wrong options or a BalanceError, 1 for a failed play or, with
// --check, a missed target, and 0 otherwise. Other exceptions pass through to the caller.
int RunBalance(const std::vector<std::string>& args, const fs::path& executable,
               const AssetsFinder& find_assets) {
  BalanceOptions o;
  try {
    o = ParseBalanceOptions(args);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "ironsink balance: %s\n", e.what());
    return 2;
  }
  if (o.help) {
    std::fputs(BalanceUsageText(), stdout);
    return 0;
  }
  try {
    // A single play writes no report, so its --out is not looked at. For the other modes a bad
    // folder is refused before the assets are searched for.
    if (o.mode != BalanceOptions::Mode::kPlay) CheckOut(o.out);
    std::optional<fs::path> root = find_assets(o.assets_dir);
    if (o.mode == BalanceOptions::Mode::kMerge) {
      // The targets come from the content; a merge without it draws none.
      if (!root && o.check)
        throw BalanceError(
            "--check: no assets folder found to read the targets from; give one with --assets "
            "DIR");
      return Merge(o, root);
    }
    if (!root)
      throw BalanceError(std::string("no assets folder found") +
                         (o.assets_dir.empty() ? " (give one with --assets DIR)" : ""));
    if (o.mode == BalanceOptions::Mode::kPlay) {
      // The parent parses each line of this output that is not empty as a row, so nothing else may
      // be printed to standard output in this mode.
      for (const Attempt& a : PlayStage(*root, o.play_stage, static_cast<float>(o.play_skill),
                                        static_cast<std::uint64_t>(o.play_seed), o.attempts))
        std::printf("%s\n", FormatRow(o.play_skill, o.play_seed, a).c_str());
      return 0;
    }
    return Sweep(o, executable, *root);
  } catch (const BalanceError& e) {
    std::fprintf(stderr, "ironsink balance: %s\n", e.what());
    return 2;
  }
}

}  // namespace app
