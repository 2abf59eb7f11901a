// Runs the real `ironsink` executable from a test and reads what it wrote.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/json.h"

namespace test_support {

struct GameResult {
  int code = -1;       // the exit code, or -1 when it did not exit normally
  std::string output;  // standard output and standard error together
};

// Runs `binary` with `args` (one string, as a shell would split it).
GameResult RunGame(const std::string& binary, const std::string& args);

std::string ReadFile(const std::filesystem::path& file);
// A fresh path in a folder of this test process's own.
std::filesystem::path TempPath(const std::string& name);
// The events of a trace file, one JSON object a line.
std::vector<engine::Json> ReadTrace(const std::filesystem::path& file);

}  // namespace test_support
