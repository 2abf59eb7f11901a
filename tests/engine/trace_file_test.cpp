// A trace file written on finish: FILE.partial while the run goes on, put in place whole at the
// end, through a link to its target; a file of that name is never half written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/json.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Runs Trace against real files in a scratch directory named after the current test. Each case
// records events, then reads the disk back as one string and searches it for the serialised "ev"
// field. With kOnFinish the events wait in a .partial sibling until the destructor or Finish()
// puts them in place; with the default placement they reach the named file directly.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class TraceFileTest : public ::testing::Test {
 protected:
  TraceFileTest() {
    dir_ = fs::temp_directory_path() /
           ("ironsink-trace-file-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that died before its destructor leaves files behind, and these would upset the
    // existence checks.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~TraceFileTest() override { fs::remove_all(dir_); }
  fs::path dir_;
  Time time_;
};

TEST_F(TraceFileTest, WrittenOnFinishTheFileIsReplacedWholeAtTheEnd) {
  const fs::path file = dir_ / "run.jsonl";
  // The temporary stream closes at the end of this statement, so the old text is on disk before
  // the trace starts.
  std::ofstream(file) << "the last run's trace\n";
  {
    Trace trace(file.string(), time_, Trace::Placement::kOnFinish);
    trace.Event("one", OrderedJson::object());
    // Read opens its own stream, so the event must have left the trace's buffer first.
    trace.Flush();
    EXPECT_EQ(Read(file), "the last run's trace\n") << "untouched while the run goes on";
    EXPECT_NE(Read(dir_ / "run.jsonl.partial").find("\"ev\":\"one\""), std::string::npos);
    trace.Event("two", OrderedJson::object());
  }  // the trace ends
  const std::string written = Read(file);
  EXPECT_NE(written.find("\"ev\":\"one\""), std::string::npos) << written;
  EXPECT_NE(written.find("\"ev\":\"two\""), std::string::npos) << written;
  EXPECT_FALSE(fs::exists(dir_ / "run.jsonl.partial"));
}

TEST_F(TraceFileTest, ALinkIsWrittenThroughAndEventsAfterFinishAreDropped) {
  const fs::path target = dir_ / "kept.jsonl";
  const fs::path link = dir_ / "link.jsonl";
  // The target does not exist yet, so the link dangles until the trace creates the file behind it.
  fs::create_symlink(target, link);
  Trace trace(link.string(), time_, Trace::Placement::kOnFinish);
  trace.Event("one", OrderedJson::object());
  trace.Finish();
  trace.Event("late", OrderedJson::object());
  trace.Finish();  // a second finish changes nothing
  // Renaming onto the link's own path would have replaced it with a regular file.
  EXPECT_TRUE(fs::is_symlink(link));
  const std::string written = Read(target);
  EXPECT_NE(written.find("\"ev\":\"one\""), std::string::npos) << written;
  EXPECT_EQ(written.find("late"), std::string::npos) << written;
  EXPECT_FALSE(fs::exists(dir_ / "kept.jsonl.partial"));
}

TEST_F(TraceFileTest, InPlaceTheFileFillsAsTheRunGoes) {
  const fs::path file = dir_ / "live.jsonl";
  Trace trace(file.string(), time_);
  trace.Event("one", OrderedJson::object());
  trace.Flush();
  // The trace is still open here, so the text comes from the flush and not from finishing.
  EXPECT_NE(Read(file).find("\"ev\":\"one\""), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "live.jsonl.partial"));
}

}  // namespace
}  // namespace engine
