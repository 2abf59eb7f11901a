// The stage's feedback effects through the real executable: a won game fires each effect once
// per event: a pop per capture, a pulse per size step, a shake at each stage's third lift and a
// flash per defeated boss.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/game_process.h"

namespace {

TEST(StageFeedbackRun, EachEffectFiresOncePerEvent) {
  auto trace_file = test_support::TempPath("feedback.jsonl");
  auto run = test_support::RunGame(
      IRONSINK_BINARY, "--headless --autoplay --seconds 60 --trace " + trace_file.string());
  ASSERT_EQ(run.code, 0) << run.output;
  int captures = 0, size_ups = 0, victories = 0, third_lifts = 0, lifts = 0;
  int pops = 0, pulses = 0, shakes = 0, flashes = 0;
  for (const auto& e : test_support::ReadTrace(trace_file)) {
    if (e["ev"] == "se") {
      const std::string name = e["name"];
      captures += name == "capture";
      size_ups += name == "size_up";
      victories += name == "victory";
      if (name == "lift" && ++lifts % 3 == 0) ++third_lifts;
    } else if (e["ev"] == "feedback") {
      const std::string effect = e["effect"];
      pops += effect == "pop";
      pulses += effect == "pulse";
      shakes += effect == "shake";
      flashes += effect == "flash";
    }
  }
  ASSERT_GT(captures, 5);
  ASSERT_GT(size_ups, 0);
  ASSERT_GE(victories, 1);
  EXPECT_EQ(pops, captures);
  EXPECT_EQ(pulses, size_ups);
  EXPECT_EQ(shakes, third_lifts);
  EXPECT_GE(shakes, 1);
  EXPECT_EQ(flashes, victories);
  std::filesystem::remove(trace_file);
}

}  // namespace
