// A start-up that cannot go on: a missing assets folder, a bad --screen, a folder named on the
// command line that is not there. `main` prints it as one line, "ironsink: MESSAGE", and exits 2.
#pragma once

#include <stdexcept>

namespace app {

class StartError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace app
