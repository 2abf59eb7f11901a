// The same seed and input give the same play in every process: the rows of `balance --play`
// are byte-identical whatever the memory layout of the process that played them, and a sweep
// split into parts and merged equals the sweep played whole.
//
// The layouts: ordinary runs (the system places the stack, the libraries and the heap anew each
// time), runs with environments of different sizes (the stack moves), a run without address
// randomisation where the system allows it, and runs with a heap laid out by a seed
// (tests/support/heap_layout.c, preloaded): spare blocks between allocations and freed blocks
// handed out again in another order. A play whose outcome follows where memory lands (an order
// by address, a pointer to a destroyed node taken for the node made in its place) comes out
// different in some of them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/address_sanitizer.h"
#include "tests/support/game_process.h"

namespace {

namespace fs = std::filesystem;

constexpr bool kSanitized = IRONSINK_ADDRESS_SANITIZER;

struct Layout {
  std::string name;
  std::string prefix;  // put before the command, as a shell reads it
};

bool CanTurnOffAddressRandomisation() {
  // Containers may refuse the system call; the check then goes on without this layout.
  return test_support::RunGame("setarch", "-R true").code == 0;
}

std::vector<Layout> Layouts() {
  std::vector<Layout> layouts;
  const int ordinary = kSanitized ? 4 : 16;
  for (int i = 0; i < ordinary; ++i)
    layouts.push_back(
        {"ordinary run " + std::to_string(i + 1),
         "IRONSINK_LAYOUT_PAD=" + std::string(static_cast<std::size_t>(i) * 211, 'x') + " "});
  if (!CanTurnOffAddressRandomisation()) {
    std::printf(
        "[ NOTE     ] setarch -R is not allowed here: only layouts with address "
        "randomisation are played\n");
    return layouts;
  }
  layouts.push_back({"no address randomisation", "setarch -R "});
#ifdef IRONSINK_HEAP_LAYOUT
  // Without address randomisation each of these is one layout, the same in every run of the
  // test: the heap moved by a few bytes changes no order of allocations, only their addresses.
  for (int shift = 16; shift <= 128; shift += 16)
    layouts.push_back({"heap moved by " + std::to_string(shift) + " bytes",
                       "LD_PRELOAD=" + std::string(IRONSINK_HEAP_LAYOUT) +
                           " IRONSINK_HEAP_SHIFT=" + std::to_string(shift) + " setarch -R "});
  for (int seed = 1; seed <= 3; ++seed)
    layouts.push_back({"heap seed " + std::to_string(seed),
                       "LD_PRELOAD=" + std::string(IRONSINK_HEAP_LAYOUT) +
                           " IRONSINK_HEAP_SEED=" + std::to_string(seed) + " setarch -R "});
#endif
  return layouts;
}

// make(i) for i = 0 to count - 1, a few processes at a time (each is a fraction of a second).
template <class F>
std::vector<test_support::GameResult> InParallel(std::size_t count, F make) {
  std::vector<test_support::GameResult> results(count);
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w)
    workers.emplace_back([&] {
      for (std::size_t i = next++; i < count; i = next++)
        results[i] = make(i);
    });
  for (std::thread& t : workers)
    t.join();
  return results;
}

// Plays that, with the bot's aim following addresses, came out differently from one process to
// the next (stage 7 with a weak bot and seed 9), and plays of other stages and skills.
const std::vector<std::string> kPlays = {"6,0.1,9", "6,0.05,9", "3,0.3,4", "9,0.2,2", "0,1,1"};

TEST(Determinism, APlayGivesTheSameRowsInEveryMemoryLayout) {
  const std::vector<Layout> layouts = Layouts();
  const std::vector<std::string> plays =
      kSanitized ? std::vector<std::string>(kPlays.begin(), kPlays.begin() + 2) : kPlays;
  struct Run {
    std::string play;
    const Layout* layout;
    test_support::GameResult result;
  };
  std::vector<Run> runs;
  for (const std::string& play : plays)
    for (const Layout& layout : layouts)
      runs.push_back({play, &layout, {}});
  auto results = InParallel(runs.size(), [&](std::size_t i) {
    return test_support::RunGame("env " + runs[i].layout->prefix + IRONSINK_BINARY,
                                 "balance --play " + runs[i].play);
  });
  for (std::size_t i = 0; i < runs.size(); ++i)
    runs[i].result = std::move(results[i]);

  std::map<std::string, const Run*> first;
  for (const Run& run : runs) {
    SCOPED_TRACE(run.play + " in " + run.layout->name);
    ASSERT_EQ(run.result.code, 0) << run.result.output;
    ASSERT_EQ(run.result.output.rfind(run.play + ",", 0), 0u) << run.result.output;
    auto [it, fresh] = first.emplace(run.play, &run);
    if (!fresh) {
      EXPECT_EQ(run.result.output, it->second->result.output)
          << "differs from the play in " << it->second->layout->name;
    }
  }
}

// A recording made in one process is played again, byte for byte, in processes laid out
// otherwise: the run's trace and every replay's trace are the same file. The bot's skill is one
// that wins the first two stages within the run, so that it covers stage changes.
TEST(Determinism, ARecordingReplaysExactlyInEveryMemoryLayout) {
  const fs::path recording = test_support::TempPath("determinism-run.rec.jsonl");
  const fs::path recorded_trace = test_support::TempPath("determinism-run.trace.jsonl");
  auto run = test_support::RunGame(
      IRONSINK_BINARY,
      "--headless --autoplay --autoplay-skill 0.15 --seed 9 --seconds 150 --record " +
          recording.string() + " --trace " + recorded_trace.string());
  ASSERT_EQ(run.code, 0) << run.output;
  const std::string expected = test_support::ReadFile(recorded_trace);
  ASSERT_NE(expected.find("\"call\":\"level_started\",\"level\":2"), std::string::npos)
      << "the run reaches stage 3";
  std::vector<Layout> layouts = Layouts();
  if (layouts.size() > 8) layouts.erase(layouts.begin() + 4, layouts.end() - 4);
  auto replays = InParallel(layouts.size(), [&](std::size_t i) {
    const fs::path trace = test_support::TempPath("determinism-replay" + std::to_string(i));
    auto r = test_support::RunGame("env " + layouts[i].prefix + IRONSINK_BINARY,
                                   "--replay " + recording.string() + " --trace " + trace.string());
    if (r.code == 0) r.output = test_support::ReadFile(trace);
    return r;
  });
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    SCOPED_TRACE(layouts[i].name);
    ASSERT_EQ(replays[i].code, 0) << replays[i].output;
    EXPECT_TRUE(replays[i].output == expected) << "the replay's trace parts from the run's";
  }
}

// Pictures are outputs too: the hole phase, the throwing and the battle, drawn in processes laid
// out otherwise, are the same bytes. Meshes drawn at equal depths (markings on the ground) kept
// the order of their addresses, and one row in a thousand came out otherwise now and then.
TEST(Determinism, APictureIsTheSameInEveryMemoryLayout) {
  std::vector<Layout> layouts = Layouts();
  if (layouts.size() > 8) layouts.erase(layouts.begin() + 4, layouts.end() - 4);
  const std::vector<double> moments = {8, 20, 27};
  auto shot = [&](std::size_t layout, std::size_t moment) {
    return test_support::TempPath("determinism-picture-" + std::to_string(layout) + "-" +
                                  std::to_string(moment) + ".png");
  };
  auto runs = InParallel(layouts.size(), [&](std::size_t i) {
    std::string args = "--headless --autoplay --seed 1";
    for (std::size_t m = 0; m < moments.size(); ++m)
      args += " --screenshot " + shot(i, m).string() + " --at " + std::to_string(moments[m]);
    return test_support::RunGame("env " + layouts[i].prefix + IRONSINK_BINARY, args);
  });
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    SCOPED_TRACE(layouts[i].name);
    ASSERT_EQ(runs[i].code, 0) << runs[i].output;
    for (std::size_t m = 0; m < moments.size(); ++m) {
      const std::string picture = test_support::ReadFile(shot(i, m));
      ASSERT_FALSE(picture.empty());
      EXPECT_TRUE(picture == test_support::ReadFile(shot(0, m)))
          << "the picture at " << moments[m] << " s differs from the one in " << layouts[0].name;
    }
  }
  for (std::size_t i = 0; i < layouts.size(); ++i)
    for (std::size_t m = 0; m < moments.size(); ++m)
      fs::remove(shot(i, m));
}

std::string ResultsOf(const fs::path& report) {
  return test_support::ReadFile(report / "results.csv");
}

TEST(Determinism, ASweepInPartsMergesIntoTheSweepPlayedWhole) {
  const std::string sweep = "balance --stages 6,3 --skills 0.1,0.3 --seeds 9 --attempts 4 -j 4 ";
  const fs::path whole = test_support::TempPath("determinism-whole");
  const fs::path merged = test_support::TempPath("determinism-merged");
  std::vector<fs::path> parts;
  for (const fs::path& p : {whole, merged})
    fs::remove_all(p);
  auto w = test_support::RunGame(IRONSINK_BINARY, sweep + "--out " + whole.string());
  ASSERT_EQ(w.code, 0) << w.output;
  std::string merge = "balance --merge";
  for (int i = 1; i <= 3; ++i) {
    parts.push_back(test_support::TempPath("determinism-part" + std::to_string(i)));
    fs::remove_all(parts.back());
    auto p = test_support::RunGame(IRONSINK_BINARY, sweep + "--shard " + std::to_string(i) +
                                                        "/3 --out " + parts.back().string());
    ASSERT_EQ(p.code, 0) << p.output;
    merge += " " + parts.back().string();
  }
  auto m = test_support::RunGame(IRONSINK_BINARY, merge + " --out " + merged.string());
  ASSERT_EQ(m.code, 0) << m.output;
  const std::string rows = ResultsOf(whole);
  EXPECT_GT(std::count(rows.begin(), rows.end(), '\n'), 36) << "2 stages x 2 skills x 9 seeds";
  EXPECT_EQ(ResultsOf(merged), rows);
}

}  // namespace
