// `ironsink balance`: the sweep, its parts and their merge, and the input it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/game_process.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;
using test_support::TempPath;

// Runs the balance command as a separate process and judges its exit code, its output and the
// report folders it leaves. BalanceSweep plays one tiny sweep whole and again as two parts, once
// for the suite, and its tests read those shared folders. They must therefore leave them as they
// are: AlteredPart copies a part before changing it. Lines and Cells cut results.csv into rows and
// columns for the checks. The refusals at the end need no sweep and run on their own.
test_support::GameResult Balance(const std::string& args) {
  return test_support::RunGame(IRONSINK_BINARY, "balance " + args);
}

// A tiny sweep: two stages, two skills, two seeds, at most two attempts a play.
const std::string kTiny = "--stages 0,1 --skills 0,1 --seeds 2 --attempts 2 -j 4";

// A newline at the end of the text adds no empty line, so after the header each entry is one
// attempt.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    lines.push_back(line);
  return lines;
}

// Splits at every comma and knows no quoting. An empty last cell is dropped: "a,b," gives two
// cells, which matters to the check on the number of columns.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::istringstream in(line);
  std::string cell;
  while (std::getline(in, cell, ','))
    cells.push_back(cell);
  return cells;
}

// One sweep (and its two parts) shared by the tests below.
class BalanceSweep : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The three paths are set before the first assertion, which on failure leaves this function
    // early.
    whole_ = new fs::path(TempPath("whole"));
    part1_ = new fs::path(TempPath("part1"));
    part2_ = new fs::path(TempPath("part2"));
    // Reports left by an earlier run must go, or the tests could read those instead of the new
    // ones.
    for (const fs::path* p : {whole_, part1_, part2_})
      fs::remove_all(*p);
    auto w = Balance(kTiny + " --out " + whole_->string() + "/");  // a folder, as "report/"
    ASSERT_EQ(w.code, 0) << w.output;
    // The parts take the same arguments as the whole sweep apart from the shard, which is what
    // lets their merge be compared with it.
    auto a = Balance(kTiny + " --shard 1/2 --out " + part1_->string());
    ASSERT_EQ(a.code, 0) << a.output;
    auto b = Balance(kTiny + " --shard 2/2 --out " + part2_->string());
    ASSERT_EQ(b.code, 0) << b.output;
  }
  // Frees the path objects only; the folders stay on disk.
  static void TearDownTestSuite() {
    delete whole_;
    delete part1_;
    delete part2_;
  }
  // Static because each test gets a fixture object of its own, while the folders are made once for
  // the suite.
  static fs::path* whole_;
  static fs::path* part1_;
  static fs::path* part2_;
};
fs::path* BalanceSweep::whole_ = nullptr;
fs::path* BalanceSweep::part1_ = nullptr;
fs::path* BalanceSweep::part2_ = nullptr;

TEST_F(BalanceSweep, EveryPlayRetriesItsStageUntilClearedOrOutOfAttempts) {
  std::vector<std::string> lines = Lines(ReadFile(*whole_ / "results.csv"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind("stage,skill,seed,attempt,won,", 0), 0u) << lines[0];
  // stage, skill, seed -> the attempts' numbers and outcomes, in order.
  std::map<std::tuple<std::string, std::string, std::string>, std::vector<std::pair<int, int>>>
      plays;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    auto c = Cells(lines[i]);
    ASSERT_EQ(c.size(), 16u) << lines[i];
    plays[{c[0], c[1], c[2]}].push_back({std::stoi(c[3]), std::stoi(c[4])});
  }
  EXPECT_EQ(plays.size(), 8u) << "2 stages x 2 skills x 2 seeds";
  for (const auto& [key, attempts] : plays) {
    SCOPED_TRACE(std::get<0>(key) + "," + std::get<1>(key) + "," + std::get<2>(key));
    for (std::size_t i = 0; i < attempts.size(); ++i) {
      EXPECT_EQ(attempts[i].first, static_cast<int>(i) + 1);
      if (i + 1 < attempts.size()) {
        EXPECT_EQ(attempts[i].second, 0) << "only the last may win";
      }
    }
    EXPECT_TRUE(attempts.back().second == 1 || attempts.size() == 2u);
  }
  // The full-skill bot clears both stages at once; the one that never taps loses its first
  // attempt at the second stage (whether the upgrades bought for the retry then carry it is the
  // game's balance).
  using Attempts = std::vector<std::pair<int, int>>;
  const Attempts cleared_at_once{{1, 1}};
  for (const char* stage : {"0", "1"})
    for (const char* seed : {"1", "2"}) {
      EXPECT_EQ(plays[std::make_tuple(stage, "1", seed)], cleared_at_once) << stage << seed;
      ASSERT_FALSE(plays[std::make_tuple(stage, "0", seed)].empty()) << stage << seed;
    }
  for (const char* seed : {"1", "2"})
    EXPECT_EQ(plays[std::make_tuple("1", "0", seed)].front(), std::make_pair(1, 0)) << seed;
  const std::string html = ReadFile(*whole_ / "index.html");
  EXPECT_NE(html.find("<svg"), std::string::npos);
  EXPECT_EQ(html.find("http://"), html.find("http://www.w3.org/2000/svg")) << "nothing fetched";
  const std::string report = ReadFile(*whole_ / "report.json");
  EXPECT_NE(report.find("\"content\""), std::string::npos);
  EXPECT_NE(report.find("templates/bosses/boss_stage_1"), std::string::npos);
}

TEST_F(BalanceSweep, TwoPartsSplitThePlaysAndMergeIntoTheWholeSweepsRows) {
  const std::string whole = ReadFile(*whole_ / "results.csv");
  std::vector<std::string> one = Lines(ReadFile(*part1_ / "results.csv"));
  std::vector<std::string> two = Lines(ReadFile(*part2_ / "results.csv"));
  ASSERT_GT(one.size(), 1u);
  ASSERT_GT(two.size(), 1u);
  std::set<std::string> plays_one, plays_two;
  // One play can fill several rows, so rows are reduced to stage, skill and seed before the parts
  // are compared.
  auto play = [](const std::string& line) {
    auto c = Cells(line);
    return c.at(0) + "," + c.at(1) + "," + c.at(2);
  };
  for (std::size_t i = 1; i < one.size(); ++i)
    plays_one.insert(play(one[i]));
  for (std::size_t i = 1; i < two.size(); ++i)
    plays_two.insert(play(two[i]));
  // Eight plays in two parts make four each. With no play in both, the two parts together cover
  // the whole sweep.
  EXPECT_EQ(plays_one.size(), 4u);
  EXPECT_EQ(plays_two.size(), 4u);
  for (const std::string& p : plays_one)
    EXPECT_EQ(plays_two.count(p), 0u) << p;

  auto merged = TempPath("merged");
  fs::remove_all(merged);
  // The parts are named in reverse order, yet the rows must equal the whole sweep's byte for byte,
  // so the merge has to order them itself.
  auto m =
      Balance("--merge " + part2_->string() + " " + part1_->string() + " --out " + merged.string());
  ASSERT_EQ(m.code, 0) << m.output;
  EXPECT_EQ(ReadFile(merged / "results.csv"), whole);
  EXPECT_NE(ReadFile(merged / "index.html").find("<svg"), std::string::npos);

  // One part alone merges, and says what is missing.
  auto half = TempPath("half");
  fs::remove_all(half);
  auto h = Balance("--merge " + part1_->string() + " --out " + half.string());
  // A missing part is reported, but the exit code is still 0.
  EXPECT_EQ(h.code, 0) << h.output;
  EXPECT_NE(h.output.find("missing: 2"), std::string::npos) << h.output;
}

// A copy of part 2 with one line of its report.json replaced.
fs::path AlteredPart(const fs::path& part, const std::string& name, const std::string& from,
                     const std::string& to) {
  fs::path copy = TempPath(name);
  fs::remove_all(copy);
  fs::create_directories(copy);
  for (const char* f : {"results.csv", "index.html", "report.json"})
    fs::copy_file(part / f, copy / f);
  std::string report = ReadFile(copy / "report.json");
  auto at = report.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // Only the first place where `from` stands is replaced. If it is not there, the check above
  // fails and the copy stays unchanged.
  if (at != std::string::npos) report.replace(at, from.size(), to);
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before a merge reads it.
  std::ofstream(copy / "report.json", std::ios::trunc) << report;
  return copy;
}

TEST_F(BalanceSweep, AMergeOfReportsFromDifferentBuildsOrStageListsIsRefused) {
  const std::string report = ReadFile(*part2_ / "report.json");
  const auto digest_at = report.find("\"content\": \"") + 12;
  const std::string digest = report.substr(digest_at, 16);
  struct Case {
    const char* name;
    std::string from, to, message;
  } cases[] = {
      {"other_content", digest, "0123456789abcdef", "come from different builds"},
      {"other_version", "\"version\": \"", "\"version\": \"9.", "come from different builds"},
      {"other_stages", "templates/bosses/boss_stage_1", "templates/bosses/boss_stage_9",
       "have different stage lists"},
      {"other_hp", "\"boss_hp\": ", "\"boss_hp\": 1", "have different stage lists"},
      {"other_sweep", "\"attempts\": 2", "\"attempts\": 3", "parts of different sweeps"},
      {"same_part", "\"shards\": [\n  2", "\"shards\": [\n  1", "part 1 of 2 is in more than one"},
      {"no_such_part", "\"shards\": [\n  2", "\"shards\": [\n  3",
       "holds part 3 of 2, which is no part"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path altered = AlteredPart(*part2_, c.name, c.from, c.to);
    fs::path out = TempPath(std::string("merged_") + c.name);
    fs::remove_all(out);
    auto r =
        Balance("--merge " + part1_->string() + " " + altered.string() + " --out " + out.string());
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << "one message";
    EXPECT_FALSE(fs::exists(out)) << "nothing written";
  }
}

// Plays whose throwing once waited for ever (stage 5, skill 0.3, seed 13 in its first attempt;
// stage 7, skill 0, seed 6 before the broadphase changed): objects that dropped into the hole
// after time-up were thrown too, and the throwing's end was never reached. Every attempt now
// ends, in the battle and not at the stall limit.
TEST(Balance, PlaysWithCapturesAfterTimeUpFinishEveryAttempt) {
  for (const char* play : {"4,0.3,13", "6,0,6"}) {
    SCOPED_TRACE(play);
    auto r = Balance(std::string("--play ") + play + " --attempts 3");
    ASSERT_EQ(r.code, 0) << r.output;
    std::vector<std::string> rows = Lines(r.output);
    ASSERT_FALSE(rows.empty());
    for (const std::string& row : rows) {
      auto c = Cells(row);
      ASSERT_EQ(c.size(), 16u) << row;
      EXPECT_EQ(c[5], "0") << "stalled: " << row;
      EXPECT_LT(std::stod(c[6]), 100.0) << "the attempt ran to the stall limit: " << row;
    }
    EXPECT_TRUE(rows.size() == 3u || Cells(rows.back())[4] == "1") << r.output;
  }
}

// A seed range plays those seeds, and only those; its rows are the whole sweep's rows for them.
TEST_F(BalanceSweep, ASeedRangePlaysOnlyItsSeeds) {
  auto out = TempPath("seed_range");
  fs::remove_all(out);
  auto r = Balance("--stages 0,1 --skills 0,1 --seeds 2-2 --attempts 2 -j 4 --out " + out.string());
  ASSERT_EQ(r.code, 0) << r.output;
  std::vector<std::string> rows = Lines(ReadFile(out / "results.csv"));
  std::vector<std::string> whole = Lines(ReadFile(*whole_ / "results.csv"));
  std::vector<std::string> whole_seed_2;
  for (std::size_t i = 1; i < whole.size(); ++i)
    if (Cells(whole[i]).at(2) == "2") whole_seed_2.push_back(whole[i]);
  ASSERT_FALSE(whole_seed_2.empty());
  EXPECT_EQ(std::vector<std::string>(rows.begin() + 1, rows.end()), whole_seed_2);
  EXPECT_NE(ReadFile(out / "report.json").find("\"first_seed\": 2"), std::string::npos);
}

// A copy of the game's assets with targets of the test's own.
fs::path AssetsWithTargets(const std::string& name, const std::string& targets) {
  const fs::path assets = TempPath(name);
  fs::remove_all(assets);
  fs::copy(IRONSINK_SOURCE_ASSETS, assets, fs::copy_options::recursive);
  std::ofstream(assets / "balance" / "targets.json", std::ios::trunc) << targets;
  return assets;
}

// The report shows the targets at its top, each passed or missed, and --check turns a miss into
// exit status 1 (a pass into 0), for the sweep and for a merge of its parts alike.
TEST_F(BalanceSweep, CheckFailsTheSweepThatMissesATargetAndTheReportSaysWhich) {
  const fs::path assets = AssetsWithTargets("assets_targets", R"({"targets": [
    {"name": "strong players win at once", "measure": "first_try_win_rate", "stages": [1, 2],
     "skill": 1, "min": 90, "max": 100},
    {"name": "nobody clears stage 2 at once", "measure": "first_try_win_rate", "stages": [2],
     "skill": 1, "min": 0, "max": 10},
    {"name": "stage 10 takes a while", "measure": "stage_seconds", "stages": [10],
     "skill": 1, "min": 1, "max": 2},
    {"name": "strong players win at once, pooled", "measure": "first_try_win_rate",
     "stages": [1, 2, 3], "skill": 1, "pooled": true, "min": 100, "max": 100},
    {"name": "a pooled band of many plays", "measure": "first_try_win_rate", "stages": [1, 2],
     "skill": 1, "pooled": true, "min_plays": 100, "min": 0, "max": 100},
    {"name": "the slow player clears stage 2 within two attempts",
     "measure": "most_attempts_to_clear", "stages": [2], "skill": 0, "min": 1, "max": 2},
    {"name": "no attempt stalls", "measure": "stalled_attempts", "min": 0, "max": 0}]})");
  const struct {
    const char* name;
    std::string args;
    int code;
  } runs[] = {
      {"sweep with --check", kTiny + " --check", 1},
      {"sweep without --check", kTiny, 0},
      {"merge with --check", "--check --merge " + part1_->string() + " " + part2_->string(), 1},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.name);
    const fs::path out = TempPath("checked");
    fs::remove_all(out);
    auto r = Balance(run.args + " --assets " + assets.string() + " --out " + out.string());
    EXPECT_EQ(r.code, run.code) << r.output;
    EXPECT_NE(r.output.find("balance: pass: strong players win at once"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("balance: MISS: nobody clears stage 2 at once"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("balance: not measured: stage 10 takes a while"), std::string::npos)
        << r.output;
    // A pooled figure covers the stages the sweep played, and names its plays; one of fewer
    // plays than its band needs is not judged.
    EXPECT_NE(r.output.find("balance: pass: strong players win at once, pooled "
                            "(first_try_win_rate at skill 1, pooled, from 100 to 100; STAGES 1-2: "
                            "100 (4 plays))"),
              std::string::npos)
        << r.output;
    EXPECT_NE(
        r.output.find("balance: not measured: a pooled band of many plays (first_try_win_rate "
                      "at skill 1, pooled, from 0 to 100, of at least 100 plays; the sweep "
                      "played too few: STAGES 1-2: 4 plays)"),
        std::string::npos)
        << r.output;
    // The player who never taps does not clear stage 2 in the sweep's two attempts: a play not
    // cleared counts one attempt more than it played.
    EXPECT_NE(r.output.find("balance: MISS: the slow player clears stage 2 within two attempts "
                            "(most_attempts_to_clear at skill 0 from 1 to 2; STAGE 2: 3)"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("balance: pass: no attempt stalls (stalled_attempts at every skill "
                            "from 0 to 0; STAGE 1: 0, STAGE 2: 0)"),
              std::string::npos)
        << r.output;
    const std::string html = ReadFile(out / "index.html");
    const auto targets_at = html.find("<h2>Targets</h2>");
    ASSERT_NE(targets_at, std::string::npos);
    EXPECT_LT(targets_at, html.find("<svg")) << "the targets come first";
    EXPECT_NE(html.find("<li class='miss'>MISS: nobody clears stage 2 at once"), std::string::npos);
    EXPECT_NE(html.find("target: strong players win at once"), std::string::npos) << "a band";
  }
  // The whole sweep's report with the game's own targets, as the player numbers the stages.
  const std::string html = ReadFile(*whole_ / "index.html");
  for (const char* text :
       {">STAGE 1 <small>(index 0)</small></th>", ">STAGE 2</text>", "Battle length, battles won",
        "Battle length, battles lost", "No play stalled.", "url(#skill1)"})
    EXPECT_NE(html.find(text), std::string::npos) << text;
  EXPECT_EQ(html.find(">stage 0<"), std::string::npos);
}

// The game's own curve (assets/balance/targets.json) on a sweep small enough for every run of
// the tests: the first and the last stage at five skills. The bands pooled over many plays are
// left to a designer's whole sweep; every other target of those stages and skills is judged.
TEST(Balance, TheGameKeepsItsCurveOnASmallSweep) {
  const fs::path out = TempPath("curve");
  fs::remove_all(out);
  auto r = Balance("--stages 0,9 --skills 0,0.25,0.5,0.75,1 --seeds 3 -j 2 --check --out " +
                   out.string());
  EXPECT_EQ(r.code, 0) << r.output;
  for (const char* target : {
           "A strong player wins every stage at the first try",
           "A good player wins every stage at the first try",
           "A fair player wins the first stages at the first try",
           "A fair player clears every stage within three attempts",
           "A weak player clears every stage within six attempts",
           "A player who never taps clears the first stage within three attempts",
           "No battle of the first stage lasts longer than 30 s",
           "A fair player's first battle lasts 4 to 6 s",
           "A fair player's last battle lasts 8 to 12 s",
           "No attempt stalls",
       })
    EXPECT_NE(r.output.find(std::string("balance: pass: ") + target), std::string::npos)
        << target << "\n"
        << r.output;
  EXPECT_NE(r.output.find("balance: not measured: A fair player loses some first tries of the "
                          "late stages"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("MISS"), std::string::npos) << r.output;
}

TEST(Balance, ATargetsFileThatCannotBeReadStopsTheSweepBeforeItPlays) {
  const fs::path assets = AssetsWithTargets(
      "assets_bad_targets", R"({"targets": [{"name": "x", "measure": "first_try_win_rate",
      "stages": [11], "skill": 1, "min": 0, "max": 1}]})");
  const fs::path out = TempPath("bad_targets");
  fs::remove_all(out);
  auto r = Balance(kTiny + " --assets " + assets.string() + " --out " + out.string());
  EXPECT_EQ(r.code, 2) << r.output;
  EXPECT_NE(r.output.find("targets.json: target 1: \"stages\" holds 11; the game's stages are 1 "
                          "to 10"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  EXPECT_FALSE(fs::exists(out));
}

TEST(Balance, BadInputIsOneMessageWithNothingWritten) {
  struct Case {
    std::string args, message;
  } cases[] = {
      {"--skills 0,1.5", "the skill 1.5 is outside 0 to 1"},
      {"--skills -0.1", "the skill -0.1 is outside 0 to 1"},
      {"--skills 0.5,0.5", "the skill 0.5 is given twice"},
      {"--seeds 0", "no seeds to play"},
      {"--seeds", "--seeds needs a value"},
      {"--seeds 1000000000", "--seeds 1000000000: at most 10000 seeds a sweep"},
      {"--seeds 5-10005", "--seeds 5-10005: at most 10000 seeds a sweep"},
      {"--seeds 9-3", "--seeds 9-3: a range A-B runs from seed A to seed B"},
      {"--seeds 0-3", "--seeds 0-3: a range A-B runs from seed A to seed B"},
      {"--seeds 2-x", "--seeds needs a number, not \"x\""},
      {"--out ''", "--out \"\" names no folder"},
      {"--assets ''", "--assets \"\" names no folder"},
      {"--shard 0/2", "the part must be from 1 to 2, not 0"},
      {"--shard 3/2", "the part must be from 1 to 2, not 3"},
      {"--shard 1/0", "splits into 1 part or more"},
      {"--shard 2", "--shard needs I/N"},
      {"--stages 0,10", "stage 10 is not one of the game's 10 stages (0 to 9)"},
      {"--merge", "--merge needs the report folders"},
      {"--merge /nonexistent/report", "is not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    fs::path out = TempPath("refused");
    fs::remove_all(out);
    auto r = Balance(c.args + " --out " + out.string());
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    EXPECT_FALSE(fs::exists(out));
  }
  // A report folder goes into a folder that is there.
  fs::path nowhere = TempPath("nowhere");
  fs::remove_all(nowhere);
  auto lost = Balance("--stages 0 --skills 1 --seeds 1 --out " + (nowhere / "report/").string());
  EXPECT_EQ(lost.code, 2) << lost.output;
  EXPECT_NE(lost.output.find("its folder " + nowhere.string() + " does not exist"),
            std::string::npos)
      << lost.output;
  EXPECT_FALSE(fs::exists(nowhere));
  // A folder that holds something else is not touched.
  fs::path busy = TempPath("busy");
  fs::remove_all(busy);
  fs::create_directories(busy);
  std::ofstream(busy / "notes.txt") << "mine";
  auto r = Balance("--stages 0 --skills 1 --seeds 1 --out " + busy.string());
  EXPECT_EQ(r.code, 2) << r.output;
  EXPECT_NE(r.output.find("holds notes.txt"), std::string::npos) << r.output;
  EXPECT_EQ(ReadFile(busy / "notes.txt"), "mine");
  EXPECT_EQ(std::distance(fs::directory_iterator(busy), fs::directory_iterator()), 1);
}

}  // namespace
