// The publisher service stand-in: when it reports ready, what it traces, its analytics file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/project_settings.h"
#include "engine/core/trace.h"
#include "engine/loop/runtime.h"
#include "engine/sdk/publisher_sdk.h"
#include "tests/support/game_process.h"
#include "tests/support/trace_lines.h"

namespace {

// Gives each test its own runtime whose trace is kept as text in memory, so what the service did
// can be read back as JSON events by name. Nothing happens between frames unless a test calls
// Frame, which steps the runtime by one sixtieth of a second.
class PublisherSdkTest : public ::testing::Test {
 protected:
  PublisherSdkTest() : runtime_(engine::ProjectSettings(), IRONSINK_TEST_DATA, nullptr) {
    runtime_.SetTrace(std::make_unique<engine::Trace>(trace_, runtime_.time()));
  }
  engine::PublisherSdk& sdk() { return engine::PublisherSdk::Instance(runtime_); }
  void Frame() { runtime_.RunFrame(1.0f / 60); }
  std::vector<engine::Json> Events(const std::string& ev) {
    return test_support::TraceEvents(trace_.str(), ev);
  }

  // Declared before runtime_ so that it is built first and destroyed last: the runtime's Trace
  // writes into it.
  std::ostringstream trace_;
  engine::Runtime runtime_;
};

TEST_F(PublisherSdkTest, ReportsReadyOnTheFrameAfterInitialiseByDefault) {
  EXPECT_EQ(&sdk(), &engine::PublisherSdk::Instance(runtime_));
  int heard = 0;
  Frame();
  sdk().AddReadyListener([&] { ++heard; });
  sdk().Initialise();
  // Initialise alone tells nobody; the report comes with the Frame below.
  EXPECT_EQ(heard, 0);
  EXPECT_FALSE(sdk().ready());
  Frame();
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(sdk().ready());
  Frame();
  EXPECT_EQ(heard, 1);  // once only
  // A listener added once ready hears it on the next frame.
  int late = 0;
  sdk().AddReadyListener([&] { ++late; });
  Frame();
  EXPECT_EQ(late, 1);
}

TEST_F(PublisherSdkTest, ASettingMakesItReportInsideInitialise) {
  sdk().SetReadyInsideInitialise(true);
  int heard = 0;
  // The two listeners add different amounts, so the total shows which of them ran: 1 means only
  // the second, 101 would mean that the removal had no effect.
  auto removed = sdk().AddReadyListener([&] { heard += 100; });
  sdk().AddReadyListener([&] { ++heard; });
  sdk().RemoveReadyListener(removed);
  sdk().Initialise();
  EXPECT_EQ(heard, 1);
  sdk().Initialise();  // a second call changes nothing
  EXPECT_EQ(heard, 1);
  // One event for "init" and one for "ready". The repeated Initialise adds neither and leaves only
  // a log line behind.
  EXPECT_EQ(Events("sdk").size(), 2u);
  ASSERT_FALSE(Events("log").empty());
  EXPECT_NE(Events("log").back()["msg"].get<std::string>().find("initialised twice"),
            std::string::npos);
}

TEST_F(PublisherSdkTest, EveryCallIsTracedAndAppendedToTheAnalyticsFile) {
  auto file = test_support::TempPath("analytics.jsonl");
  std::filesystem::remove(file);
  // The temporary stream closes at the end of this statement, so the line is in the file before
  // the service is given the path.
  std::ofstream(file) << "{\"call\":\"from an earlier run\"}\n";
  sdk().SetAnalyticsFile(file);
  // 2026-12-24 18:05:09.042 UTC
  sdk().SetWallClock([] {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(1798135509042));
  });
  // No frame runs in this test, so "ready" has to come from inside Initialise to stand second in
  // the expected list.
  sdk().SetReadyInsideInitialise(true);
  sdk().Initialise();
  sdk().LevelStarted(0);
  sdk().LevelCompleted(0);
  sdk().LevelFailed(3);
  std::vector<std::string> traced;
  // Joins the level to the call only where the event has one: "init" stays as it is, while
  // level_failed with level 3 becomes "level_failed 3". Level 0 must appear too, not be dropped as
  // if it were absent.
  for (auto& e : Events("sdk"))
    traced.push_back(e["call"].get<std::string>() +
                     (e.contains("level") ? " " + std::to_string(e["level"].get<int>()) : ""));
  const std::vector<std::string> expected{"init", "ready", "level_started 0", "level_completed 0",
                                          "level_failed 3"};
  EXPECT_EQ(traced, expected);

  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "{\"call\":\"from an earlier run\"}");  // appended, not replaced
  std::vector<std::string> written;
  // The earlier run's line is already read, so the loop sees only what this run appended.
  while (std::getline(in, line)) {
    auto j = engine::Json::parse(line);
    EXPECT_TRUE(j.contains("t"));
    EXPECT_EQ(j["time"], "2026-12-24T18:05:09.042Z");
    written.push_back(j["call"].get<std::string>() +
                      (j.contains("level") ? " " + std::to_string(j["level"].get<int>()) : ""));
  }
  EXPECT_EQ(written, expected);
}

TEST_F(PublisherSdkTest, AnAnalyticsFileThatCannotBeWrittenWarnsOnceAndTheCallsGoOn) {
  sdk().SetAnalyticsFile("/nonexistent-ironsink-folder/analytics.jsonl");
  sdk().SetReadyInsideInitialise(true);
  int heard = 0;
  sdk().AddReadyListener([&] { ++heard; });
  sdk().Initialise();
  sdk().LevelStarted(1);
  EXPECT_EQ(heard, 1);
  // The calls "init", "ready" and "level_started" are still traced, though none of them could
  // reach the file, and together they cause a single warning.
  EXPECT_EQ(Events("sdk").size(), 3u);
  auto logs = Events("log");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0]["level"], "warning");
  EXPECT_NE(logs[0]["msg"].get<std::string>().find("/nonexistent-ironsink-folder/analytics.jsonl"),
            std::string::npos);
}

}  // namespace
