// Runs another program and collects what it writes: the one place that starts processes.
#pragma once

#include <string>
#include <vector>

namespace app {

struct ChildResult {
  int exit_code = -1;  // -1 when it did not exit normally (see `signal`) or could not start
  int signal = 0;      // the signal that ended it, if one did
  std::string out, err;
  std::string start_error;  // why it could not be started; empty when it ran
};

// Runs `argv` (argv[0] a path to the program) to its end, with no shell, reading its standard
// output and standard error as it writes them.
ChildResult RunChild(const std::vector<std::string>& argv);

}  // namespace app
