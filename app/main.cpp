// The `ironsink` executable.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "app/balance.h"
#include "app/game_files.h"
#include "app/options.h"
#include "app/replay.h"
#include "app/run_game.h"
#include "app/start_error.h"
#include "engine/input/input_script.h"
#include "flow/release_version.h"

namespace {

std::filesystem::path ExecutablePath(const char* argv0) {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path(argv0) : self;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "balance") {
    const std::filesystem::path executable = ExecutablePath(argv[0]);
    try {
      return app::RunBalance(std::vector<std::string>(argv + 2, argv + argc), executable,
                             [&](const std::string& assets_dir) {
                               return app::FindAssetsRoot(executable, assets_dir);
                             });
    } catch (const std::exception& e) {
      std::fprintf(stderr, "ironsink balance: %s\n", e.what());
      return 2;
    }
  }
  app::Options options;
  try {
    options = app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const app::UsageError& e) {
    std::fprintf(stderr, "ironsink: %s\n%s", e.what(), app::UsageText());
    return 2;
  }
  if (options.help) {
    std::fputs(app::UsageText(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("%s\n", ReleaseVersion::VERSION);
    return 0;
  }
  try {
    return app::RunGame(options, ExecutablePath(argv[0]));
  } catch (const app::StartError& e) {
    std::fprintf(stderr, "ironsink: %s\n", e.what());
    return 2;
  } catch (const app::ReplayError& e) {
    std::fprintf(stderr, "ironsink: %s\n", e.what());
    return 2;
  } catch (const engine::InputScriptError& e) {
    std::fprintf(stderr, "ironsink: %s\n", e.what());
    return 3;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ironsink: %s\n", e.what());
    return 2;
  }
}
