// A run written down so that it can be played again exactly (--record FILE, --replay FILE).
//
// The file is JSON lines. The first holds how the run began: the format, the game's version,
// the content digest, the seed, the screen and safe area, the scene, the stored settings and
// preferences, and the command line it was made with. Then, for every frame, a line with the
// frame's length, a line for each change of the screen, and the frame's input events as an
// input script writes them (--input's format):
//   {"ironsink_replay":1,"version":"1.0.0","content":"…","seed":1,"screen":[1080,1920],…}
//   {"t":0.016666668,"frame":0,"dt":0.016666668}
//   {"t":0.016666668,"screen":[540,960],"safe_area":[0,0,540,960]}
//   {"t":0.016666668,"pointer":"down","x":270,"y":480}
//   {"t":0.033333335,"frame":1,"dt":0.016666668}
//   {"t":0.033333335,"key":"Escape","down":true}
//   {"t":0.033333335,"focus":false}
//   {"end":true,"frames":2,"t":0.033333335}
// A windowed run's frames have the lengths the clock gave them, so a replay plays the same
// frames, on simulated time, and gives the same trace.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/input/input_event.h"
#include "engine/math/rect.h"
#include "engine/settings/stored_settings.h"

namespace engine {
class Input;
class Screen;
}  // namespace engine

namespace app {

inline constexpr int kReplayFormat = 1;

// The largest recording written or read. A frame's line takes about 50 bytes and a pointer
// move about 60, so an hour at 60 frames a second with the pointer moving in every frame is
// about 25 MB: this holds well over two hours of such play, and a longer run's recording ends
// at the bound (ReplayRecorder::BeforeFrame).
inline constexpr std::uintmax_t kMaxReplayBytes = 64u << 20;

struct ReplayStart {
  std::string version;  // the game's release version
  std::string content;  // ContentDigest of the assets
  std::uint64_t seed = 1;
  int screen_width = 0, screen_height = 0;
  engine::Rect safe_area;
  std::string scene;  // empty: the project's default scene
  bool dev_menu = false;
  bool dev_entry = false;  // F1 opens the developer menu (--dev-menu, or a developer build)
  std::map<std::string, engine::StoredSettings::Value> settings, preferences, profile;
  std::vector<std::string> command_line;  // how the run was started, for the reader
  int line = 1;  // the line of the file that holds all this, for refusals made later (the scene)
};

struct ReplayFrame {
  float dt = 0;
  // A change of the screen before the frame (a resized window).
  std::optional<std::pair<int, int>> screen;
  std::optional<engine::Rect> safe_area;
  std::vector<engine::InputEvent> events;
};

struct Replay {
  ReplayStart start;
  std::vector<ReplayFrame> frames;
};

class ReplayError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads a whole recording. Throws ReplayError naming `name`, the line and the reason when the
// text is not a recording, was made by another version or with other content than `version`
// and `content`, or is truncated.
Replay ParseReplay(const std::string& text, const std::string& name, const std::string& version,
                   const std::string& content);
// Also refuses what is not a regular file, and a file larger than `max_bytes`.
Replay LoadReplay(const std::filesystem::path& file, const std::string& version,
                  const std::string& content, std::uintmax_t max_bytes = kMaxReplayBytes);

// Writes a run as it goes: to FILE.partial, renamed to FILE by Finish, so that an earlier file
// of that name is replaced only by a whole recording. Listens to `input` while it lives.
class ReplayRecorder {
 public:
  // Throws ReplayError when the file cannot be written.
  ReplayRecorder(std::filesystem::path file, const ReplayStart& start, engine::Input& input,
                 std::uintmax_t max_bytes = kMaxReplayBytes);
  ~ReplayRecorder();
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // Just before a frame of `dt` seconds that ends at game time `frame_end`: writes the frame,
  // the screen when it changed and the input fed since the last frame. Returns false, writing
  // nothing, once the frame would take the file past its bound (with room kept for the closing
  // line): the recording is full and the caller finishes it.
  bool BeforeFrame(float dt, double frame_end, const engine::Screen& screen);
  // Writes the closing line and puts the file in place. Throws ReplayError when it cannot.
  void Finish(double end_time);

  const std::filesystem::path& file() const { return file_; }
  bool full() const { return full_; }
  std::int64_t frames() const { return frames_; }
  std::uintmax_t max_bytes() const { return max_bytes_; }

 private:
  std::filesystem::path file_, partial_;
  std::ofstream out_;
  engine::Input& input_;
  std::vector<engine::InputEvent> pending_;
  std::int64_t frames_ = 0;
  int screen_width_, screen_height_;
  engine::Rect safe_area_;
  std::uintmax_t max_bytes_;
  std::uintmax_t bytes_ = 0;
  bool full_ = false;
  bool finished_ = false;
};

}  // namespace app
