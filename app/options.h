// The command line of the `ironsink` executable.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/shadow_method.h"

namespace app {

// A picture of the game at a moment of game time.
struct ScreenshotRequest {
  std::string path;
  double at = 0;  // seconds since the first frame
};

struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::optional<double> seconds;
  std::optional<std::int64_t> frames;
  int screen_width = 1080;
  int screen_height = 1920;
  bool screen_given = false;  // --screen was given (in a window: its size in points)
  std::optional<std::vector<float>> safe_area;  // x, y, w, h
  std::uint64_t seed = 1;
  std::string settings_file;  // empty: in memory when headless, the user's folder otherwise
  // empty: in memory when headless or with --settings, the user's folder otherwise
  std::string preferences_file;
  std::string profile_file;       // the player's progress; defaults as preferences_file
  std::string record_file;        // write the run down (--record)
  std::string replay_file;        // play a recorded run (--replay)
  std::vector<std::string> args;  // the command line as given
  std::string input_file;
  std::string trace_file;
  std::string assets_dir;
  std::string scene;  // empty: the project's default scene
  std::string demo;   // a demonstration scene by name ("course"); sets `scene`
  std::vector<ScreenshotRequest> screenshots;
  bool dev_menu = false;
  bool autoplay = false;     // a bot plays through the pointer
  float autoplay_skill = 1;  // 0 (poor) to 1 (good)
  engine::ShadowMethod shadows = engine::ShadowMethod::kAuto;
};

class UsageError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws UsageError naming the bad argument.
Options ParseOptions(const std::vector<std::string>& args);
const char* UsageText();

}  // namespace app
