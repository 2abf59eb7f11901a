// Plays the loaded scene in a window on the real clock, the game's screen framed in the window
// by the frame rule (engine/view/screen_frame.h) at every size: each frame polls the pointer and
// keys, hands the frame's sound to the device, runs the frame, draws it, takes the screenshots that
// are due and shows it, paced to the target frame rate (vsync where the display's rate matches).
// The physics step keeps its fixed rate whatever the frame rate, since the runtime steps the
// physics by accumulated time. The window's focus reaches the game through the input (which a
// recording writes down); the sound pauses while the focus is away or the game is paused.
// Closing the window, or the game asking to quit, ends the run. The 3D scene's resolution
// follows the frame rate (engine/render/scene_resolution.h, tuned by project.json); screenshots
// are drawn at the full resolution.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/screenshot_schedule.h"
#include "engine/input/input_script.h"
#include "engine/math/rect.h"
#include "engine/view/screen_frame.h"

namespace engine {
class Runtime;
class Window;
class Renderer;
class SoundDevice;
}  // namespace engine

namespace app {

struct WindowLimits {
  std::optional<double> seconds;  // game time
  std::optional<std::int64_t> frames;
};

// Reads the picture just drawn and writes it as PNG; prints where, or why it failed (`at_end`:
// taken at the end of a run that stopped before its time). Returns whether the file was written.
bool SaveScreenshot(engine::Renderer& renderer, int width, int height,
                    const ScreenshotRequest& request, double now, bool at_end = false);

class WindowRunner {
 public:
  WindowRunner(engine::Runtime& runtime, engine::Window& window, engine::Renderer& renderer,
               engine::SoundDevice* sound, std::optional<engine::InputScript> script,
               ScreenshotSchedule screenshots, engine::FrameRule frame_rule = {})
      : runtime_(runtime),
        window_(window),
        renderer_(renderer),
        sound_(sound),
        script_(std::move(script)),
        screenshots_(std::move(screenshots)),
        frame_rule_(frame_rule) {}

  // Called before each frame with the frame's game time, after the script's input, to feed
  // more input (the autoplay bot).
  void SetInputFeeder(std::function<void(double)> feeder) { feeder_ = std::move(feeder); }

  // Called just before every frame with its length, once its input is in (a recording hooks
  // in here).
  std::function<void(float)> before_frame;

  // Runs until the window closes or a limit is reached. Returns the number of screenshots that
  // could not be written.
  int Run(const WindowLimits& limits);

 private:
  void MatchScreen();

  engine::Runtime& runtime_;
  engine::Window& window_;
  engine::Renderer& renderer_;
  engine::SoundDevice* sound_;
  std::optional<engine::InputScript> script_;
  ScreenshotSchedule screenshots_;
  std::function<void(double)> feeder_;
  engine::FrameRule frame_rule_;
  engine::Rect frame_;  // the game's screen in the drawable
};

}  // namespace app
