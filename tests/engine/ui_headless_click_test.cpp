// The real executable: an input script clicks a UI button by name and by raw pointer positions
// on a screen size given on the command line.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/json.h"

namespace ironsink_test {
namespace {

struct RunResult {
  int exit_code = -1;
  std::string output;
};

RunResult RunIronsink(const std::string& args) {
  std::string command = std::string("'") + IRONSINK_BINARY + "' --headless --assets '" +
                        IRONSINK_TEST_DATA + "/ui_click' " + args + " 2>&1";
  RunResult r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe))
    r.output += buffer;
  int status = pclose(pipe);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::vector<engine::Json> Events(const std::filesystem::path& trace, const std::string& ev) {
  std::vector<engine::Json> out;
  std::ifstream in(trace);
  std::string line;
  while (std::getline(in, line)) {
    engine::Json j = engine::Json::parse(line);
    if (j["ev"] == ev) out.push_back(j);
  }
  return out;
}

class HeadlessClick : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("ironsink_ui_click_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Args(const std::string& extra) {
    return "--frames 60 --input '" + std::string(IRONSINK_TEST_DATA) +
           "/ui_click/click_input.jsonl' --trace '" + (dir_ / "trace.jsonl").string() + "' " +
           extra;
  }

  std::filesystem::path dir_;
};

TEST_F(HeadlessClick, ScriptedClicksPressTheButtonOnTheGivenScreen) {
  // On 720x1280 the raw press at (670, 1230) lies on the top-right button too.
  RunResult r = RunIronsink(Args("--screen 720x1280 --safe-area 0,40,720,1200"));
  ASSERT_EQ(r.exit_code, 0) << r.output;
  auto clicks = Events(dir_ / "trace.jsonl", "click");
  ASSERT_EQ(clicks.size(), 2u);
  for (auto& c : clicks)
    EXPECT_EQ(c["node"], "UI/Canvas/ButtonTimer");
  auto texts = Events(dir_ / "trace.jsonl", "text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]["text"], "pressed");

  // On the default 1080x1920 screen the button has moved away from the raw press; the click by
  // name still finds its centre.
  r = RunIronsink(Args(""));
  ASSERT_EQ(r.exit_code, 0) << r.output;
  clicks = Events(dir_ / "trace.jsonl", "click");
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_GT(clicks[0]["t"].get<double>(), 0.45);
}

TEST_F(HeadlessClick, ASafeAreaOffTheScreenIsRefused) {
  RunResult r = RunIronsink("--frames 1 --screen 720x1280 --safe-area 0,0,720,1300");
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.output.find("--safe-area"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("720x1280"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace ironsink_test
