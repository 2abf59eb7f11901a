/*
 * Reads the words after "balance" into a BalanceOptions, and supplies the usage text and the
 * printed form of a skill. ParseBalanceOptions works in two steps: a loop reads each option and
 * checks its value alone, then the checks that involve several options run once all are known, so
 * the order of options does not matter to them. Bad input leaves by a UsageError, so a caller gets
 * either complete options or none. When an option is repeated the last one holds, except that
 * --merge adds to its list.
 */
#include "app/balance_options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/options.h"

namespace app {
namespace {

// Accepts the text only if the whole of it is a number in T's range: "12x" stops the conversion
// before the x and is refused. from_chars ignores the locale and takes no leading space or plus
// sign.
template <class T>
T Number(const std::string& flag, const std::string& text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    throw UsageError(flag + " needs a number, not \"" + text + "\"");
  return value;
}

// Keeps empty parts, so "0,,1" gives "0", "" and "1", and Number then refuses the empty one. Even
// an empty text gives one part, so the result is never empty.
std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    auto comma = text.find(',', start);
    parts.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

double Skill(const std::string& flag, const std::string& text) {
  double s = Number<double>(flag, text);
  // Written as a negated range so that NaN, which from_chars can read, fails it too.
  if (!(s >= 0 && s <= 1))
    throw UsageError(flag + ": the skill " + text + " is outside 0 to 1; skills run from 0 to 1");
  return s;
}

}  // namespace

// %g keeps six significant digits: 0.25 stays "0.25" and 0.1234567 becomes "0.123457". Skills that
// print alike count as the same skill, both in the check for duplicates below and when the report
// matches targets to bars.
std::string SkillText(double skill) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", skill);
  return text;
}

// The defaults and the limit on seeds are plain text here, so a change to BalanceOptions or
// kMaxBalanceSeeds has to be repeated by hand.
const char* BalanceUsageText() {
  return "usage: ironsink balance [options] --out DIR\n"
         "       ironsink balance --merge DIR... --out DIR\n"
         "Plays every stage with every skill and seed headless, the autoplay bot buying the\n"
         "free upgrades, one child process per play, and writes DIR/results.csv (a row per\n"
         "attempt), DIR/index.html (plots) and DIR/report.json (the build and the sweep).\n"
         "A play starts the game at one stage and retries it until it is cleared or the\n"
         "attempts run out.\n"
         "  --skills S,S,...     the bot's skills, each from 0 to 1 (default 0,0.25,0.5,0.75,1)\n"
         "  --seeds N            seeds 1 to N per stage and skill (default 20); at most\n"
         "                       10000 seeds\n"
         "  --seeds A-B          seeds A to B (a range held out from another sweep)\n"
         "  --stages K,K,...     only these stage indexes, from 0 (the game's STAGE 1 is\n"
         "                       index 0; default: every stage)\n"
         "  --attempts N         attempts per play at most (default 8)\n"
         "  -j, --jobs N         plays at once (default: one per core)\n"
         "  --shard I/N          only the I-th of N parts of the sweep (plays dealt out in turn)\n"
         "  --merge DIR...       merge the reports of the parts of one sweep into --out\n"
         "  --check              exit with status 1 when the report misses a target\n"
         "                       (assets/balance/targets.json)\n"
         "  --out DIR            the report folder: new, empty, or an earlier report (replaced\n"
         "                       once the sweep is done)\n"
         "  --assets DIR         the assets folder\n"
         "  --play K,S,N         one play (stage K, skill S, seed N): its rows on standard\n"
         "                       output; what the sweep runs in each child\n";
}

BalanceOptions ParseBalanceOptions(const std::vector<std::string>& args) {
  BalanceOptions o;
  bool play = false, shard_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves `i` on to the value, so an option must call it just once. A word starting with "--" is
    // taken as the next option and not as a value; "-5" does pass, and is left to the option's own
    // range check.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
        throw UsageError(a + " needs a value");
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--skills") {
      const std::string& v = value();
      // The list given replaces the default skills and does not add to them.
      o.skills.clear();
      for (const std::string& part : SplitCommas(v))
        o.skills.push_back(Skill("--skills", part));
    } else if (a == "--seeds") {
      const std::string& v = value();
      // The search starts at the second character, so a leading minus is read as a sign: "-5" is
      // the number -5 and is refused as below 1, while "5-9" is a range.
      const auto dash = v.find('-', 1);
      long long first = 1, last = 0;
      if (dash == std::string::npos) {
        last = Number<long long>("--seeds", v);
        if (last < 1)
          throw UsageError("--seeds " + v + ": no seeds to play; give 1 or more (seeds 1 to N)");
      } else {
        first = Number<long long>("--seeds", v.substr(0, dash));
        last = Number<long long>("--seeds", v.substr(dash + 1));
        if (first < 1 || last < first)
          throw UsageError("--seeds " + v +
                           ": a range A-B runs from seed A to seed B, both 1 or more and A no "
                           "more than B");
      }
      // Checked in long long, before the values are narrowed to int. As `first` is at least 1 the
      // count cannot overflow, and it fits an int whenever `last` does. "101-120" gives first_seed
      // 101 and seeds 20.
      if (last - first + 1 > kMaxBalanceSeeds || last > std::numeric_limits<int>::max())
        throw UsageError("--seeds " + v + ": at most " + std::to_string(kMaxBalanceSeeds) +
                         " seeds a sweep, each below " +
                         std::to_string(std::numeric_limits<int>::max()) +
                         "; split a longer sweep into seed ranges (--seeds A-B)");
      o.first_seed = static_cast<int>(first);
      o.seeds = static_cast<int>(last - first + 1);
    } else if (a == "--stages") {
      std::vector<int> stages;
      for (const std::string& part : SplitCommas(value())) {
        int k = Number<int>("--stages", part);
        // Only the lower bound is checked here, as the parser has no count of the stages to
        // compare with.
        if (k < 0) throw UsageError("--stages: " + part + " is no stage index (0 or more)");
        stages.push_back(k);
      }
      o.stages = stages;
    } else if (a == "--attempts") {
      const std::string& v = value();
      o.attempts = Number<int>("--attempts", v);
      if (o.attempts < 1) throw UsageError("--attempts " + v + ": a play needs 1 attempt or more");
    } else if (a == "--jobs" || a == "-j") {
      const std::string& v = value();
      o.jobs = Number<int>(a, v);
      if (o.jobs < 1) throw UsageError(a + " " + v + ": at least 1 play at once");
    } else if (a == "--shard") {
      const std::string& v = value();
      auto slash = v.find('/');
      if (slash == std::string::npos)
        throw UsageError("--shard needs I/N (the I-th of N parts), not \"" + v + "\"");
      o.shard = Number<int>("--shard", v.substr(0, slash));
      o.shard_count = Number<int>("--shard", v.substr(slash + 1));
      // The count is checked before the part, since the part's range depends on it. "2/4" is the
      // second of four parts; "0/4" and "5/4" are refused.
      if (o.shard_count < 1)
        throw UsageError("--shard " + v + ": the sweep splits into 1 part or more, not " +
                         std::to_string(o.shard_count));
      if (o.shard < 1 || o.shard > o.shard_count)
        throw UsageError("--shard " + v + ": the part must be from 1 to " +
                         std::to_string(o.shard_count) + ", not " + std::to_string(o.shard));
      // Records that the option was given, whatever its values, for the check against --merge at
      // the end.
      shard_given = true;
    } else if (a == "--merge") {
      o.mode = BalanceOptions::Mode::kMerge;
      // Takes words up to the next one that starts with "--", so "--merge a b --out c" merges a
      // and b. An empty word is taken too, and refused just below.
      while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0)
        o.merge.push_back(args[++i]);
      for (const std::string& dir : o.merge)
        if (dir.empty()) throw UsageError("--merge \"\" names no folder; give each part's path");
      if (o.merge.empty()) throw UsageError("--merge needs the report folders to merge");
    } else if (a == "--out") {
      o.out = value();
      if (o.out.empty()) throw UsageError("--out \"\" names no folder; give --out a path");
    } else if (a == "--check") {
      o.check = true;
    } else if (a == "--assets") {
      o.assets_dir = value();
      if (o.assets_dir.empty())
        throw UsageError("--assets \"\" names no folder; give --assets a path");
    } else if (a == "--play") {
      const std::string& v = value();
      auto parts = SplitCommas(v);
      if (parts.size() != 3) throw UsageError("--play needs STAGE,SKILL,SEED, not \"" + v + "\"");
      o.play_stage = Number<int>("--play", parts[0]);
      o.play_skill = Skill("--play", parts[1]);
      o.play_seed = Number<int>("--play", parts[2]);
      if (o.play_stage < 0 || o.play_seed < 1)
        throw UsageError("--play " + v + ": the stage is 0 or more and the seed 1 or more");
      // The mode is set only after the loop, so that --play together with --merge is refused in
      // either order.
      play = true;
    } else {
      throw UsageError("unknown option \"" + a + "\" (see ironsink balance --help)");
    }
  }
  // Help needs no --out or other option, so it returns before the checks below. The loop has still
  // read every word, so a bad option beside --help is an error.
  if (o.help) return o;
  // A single play writes no report folder, so it returns before --out is required.
  if (play) {
    if (o.mode == BalanceOptions::Mode::kMerge) throw UsageError("--play and --merge: give one");
    o.mode = BalanceOptions::Mode::kPlay;
    return o;
  }
  if (o.skills.empty()) throw UsageError("--skills: no skills to play");
  // Compares the printed forms, so "0.5,0.50" is a duplicate. Two skills with the same text could
  // not be told apart in the report.
  for (std::size_t i = 0; i < o.skills.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (SkillText(o.skills[i]) == SkillText(o.skills[j]))
        throw UsageError("--skills: the skill " + SkillText(o.skills[i]) + " is given twice");
  if (o.stages)
    for (std::size_t i = 0; i < o.stages->size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        if ((*o.stages)[i] == (*o.stages)[j])
          throw UsageError("--stages: the stage " + std::to_string((*o.stages)[i]) +
                           " is given twice");
  // Needed by a sweep and by a merge alike, the two modes that get this far.
  if (o.out.empty()) throw UsageError("no --out DIR: name the folder for the report");
  if (o.mode == BalanceOptions::Mode::kMerge && shard_given)
    throw UsageError("--merge joins parts; --shard belongs to the sweep that made them");
  return o;
}

}  // namespace app
