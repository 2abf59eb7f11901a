/*
 * Runs a program through the shell, waits for it to end and reads back the files it wrote. A test
 * takes a path from TempPath, names it in the arguments to RunGame and then passes it to
 * ReadTrace.
 */
#include "tests/support/game_process.h"
#include "tests/support/trace_lines.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace test_support {

GameResult RunGame(const std::string& binary, const std::string& args) {
  std::string cmd = binary + " " + args + " 2>&1";
  GameResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
    r.output.append(buf, n);
  int status = pclose(p);
  // An end by signal has no exit status, so it gives -1, as a failed popen does.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A file that can't be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::filesystem::path TempPath(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("ironsink-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return dir / name;
}

std::vector<engine::Json> ReadTrace(const std::filesystem::path& file) {
  return TraceEvents(ReadFile(file));
}

}  // namespace test_support
