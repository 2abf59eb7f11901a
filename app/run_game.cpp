#include "app/run_game.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/autoplay_bot.h"
#include "app/content_digest.h"
#include "app/drawing_device.h"
#include "app/game_files.h"
#include "app/game_scene.h"
#include "app/game_screen.h"
#include "app/game_stores.h"
#include "app/given_folders.h"
#include "app/headless_runner.h"
#include "app/process_end.h"
#include "app/replay.h"
#include "app/replay_runner.h"
#include "app/screenshot_schedule.h"
#include "app/start_recording.h"
#include "app/window_runner.h"
#include "engine/loop/runtime.h"
#include "engine/platform/sound_device.h"
#include "engine/sdk/publisher_sdk.h"
#include "engine/settings/settings_folder.h"
#include "engine/ui/ui_system.h"
#include "engine/view/screen.h"
#include "flow/release_version.h"

namespace app {
namespace {

// What a run plays from besides the assets: the recording it replays, the input script, and
// the content's digest that a recording is made and checked with. Read whole, and refused,
// before anything runs.
struct RunInputs {
  std::string content;
  std::optional<Replay> replay;
  std::optional<engine::InputScript> script;
};

RunInputs ReadRunInputs(const Options& options, const std::filesystem::path& root) {
  RunInputs in;
  if (!options.record_file.empty() || !options.replay_file.empty())
    in.content = ContentDigest(root);
  if (!options.replay_file.empty())
    in.replay = LoadReplay(options.replay_file, ReleaseVersion::VERSION, in.content);
  if (!options.input_file.empty()) in.script = engine::InputScript::Load(options.input_file);
  return in;
}

// The pieces the runner is picked from.
struct RunParts {
  engine::Runtime& runtime;
  const Options& options;
  RunInputs& inputs;
  DrawingDevice& device;
  engine::SoundDevice* sound;
  ReplayRecorder* recorder;
  std::optional<engine::Rect> display_frame;  // headless: the game's frame in the display
  engine::FrameRule rule;
  bool windowed = false;
};

// The window runner in a window that opened; headless, the replay runner for a replay and the
// headless runner otherwise, taking the screenshots as they fall due and the rest at the end.
// Returns how many screenshots could not be written.
int PickAndRun(RunParts& p) {
  engine::Runtime& runtime = p.runtime;
  const Options& options = p.options;
  auto& screen = runtime.Service<engine::Screen>();
  std::optional<AutoplayBot> bot;
  if (options.autoplay) bot.emplace(runtime, options.autoplay_skill, options.seed);
  auto feed_bot = [&bot](double now) { bot->Feed(now); };
  // A recording that reaches its bound ends there, whole, so that --replay takes it; the run
  // goes on unrecorded.
  auto record_frame = [&](float dt) {
    if (p.recorder->full() ||
        p.recorder->BeforeFrame(dt, runtime.time().since_start() + dt, screen))
      return;
    p.recorder->Finish(runtime.time().since_start());
    std::fprintf(stderr,
                 "ironsink: --record: %s reached the %ju bytes a recording may hold after %jd "
                 "frames (%.2f s); the recording ends there and the rest of the run is not "
                 "recorded\n",
                 options.record_file.c_str(), p.recorder->max_bytes(),
                 static_cast<std::intmax_t>(p.recorder->frames()), runtime.time().since_start());
  };
  ScreenshotSchedule screenshots(options.screenshots);
  engine::Window* window = p.device.window.get();
  engine::Renderer* renderer = p.device.renderer.get();
  auto draw_headless = [&] {
    const int w = window->drawable_width(), h = window->drawable_height();
    if (p.display_frame)
      renderer->DrawFrame(w, h, *p.display_frame);
    else
      renderer->DrawFrame(w, h);
  };
  int failed_screenshots = 0;
  auto take_due = [&] {
    const double dt = runtime.time().frame_delta();
    screenshots.TakeDue(runtime.time().since_start(), dt, [&](const ScreenshotRequest& r) {
      draw_headless();
      if (!SaveScreenshot(*renderer, window->drawable_width(), window->drawable_height(), r,
                          runtime.time().since_start()))
        ++failed_screenshots;
    });
  };
  if (p.windowed && window) {
    WindowRunner runner(runtime, *window, *renderer, p.sound, std::move(p.inputs.script),
                        std::move(screenshots), p.rule);
    if (bot) runner.SetInputFeeder(feed_bot);
    if (p.recorder) runner.before_frame = record_frame;
    return runner.Run({options.seconds, options.frames});
  }
  if (p.inputs.replay) {
    ReplayRunner runner(runtime, std::move(p.inputs.replay->frames));
    if (renderer) runner.after_frame = take_due;
    runner.Run({options.seconds, options.frames});
  } else {
    HeadlessRunner runner(runtime, std::move(p.inputs.script));
    if (bot) runner.SetInputFeeder(feed_bot);
    if (p.recorder) runner.before_frame = record_frame;
    if (renderer) runner.after_frame = take_due;
    runner.Run({options.seconds, options.frames});
  }
  if (renderer) {
    screenshots.TakeRest([&](const ScreenshotRequest& r) {
      draw_headless();
      if (!SaveScreenshot(*renderer, window->drawable_width(), window->drawable_height(), r,
                          runtime.time().since_start(), true))
        ++failed_screenshots;
    });
  }
  return failed_screenshots;
}

// Flushes the trace and puts the recording in place; the drawing goes before the scene that it
// shows. 1 when screenshots failed or the recording could not be finished.
int Close(engine::Runtime& runtime, const Options& options, ReplayRecorder* recorder,
          DrawingDevice& device, int failed_screenshots) {
  int code = failed_screenshots > 0 ? 1 : 0;
  if (runtime.trace()) {
    try {
      runtime.trace()->Finish();
    } catch (const std::runtime_error& e) {
      std::fprintf(stderr, "ironsink: --trace: %s\n", e.what());
      code = 1;
    }
  }
  if (recorder) {
    try {
      if (!recorder->full()) {
        recorder->Finish(runtime.time().since_start());
        std::fprintf(stderr, "ironsink: recorded the run to %s\n", options.record_file.c_str());
      }
    } catch (const ReplayError& e) {
      std::fprintf(stderr, "ironsink: %s\n", e.what());
      code = 1;
    }
  }
  device.Close();
  return code;
}

}  // namespace

int RunGame(const Options& options, const std::filesystem::path& executable) {
  // The options: the game's files, the folders named, what the run plays from and where.
  const GameFiles files = FindGameFiles(executable, options.assets_dir);
  CheckGivenFolders(options);
  RunInputs inputs = ReadRunInputs(options, files.root);
  const Replay* replay = inputs.replay ? &*inputs.replay : nullptr;
  const bool windowed = PlaysInAWindow(options, replay != nullptr);

  engine::Runtime runtime(files.project, files.root, nullptr,
                          replay ? replay->start.seed : options.seed);
  auto& screen = runtime.Service<engine::Screen>();
  const engine::FrameRule rule = FrameRuleOf(files.project);
  const std::optional<engine::Rect> display_frame =
      SetUpScreen(screen, options, replay, windowed, rule);
  // Made before the first frame, so that frame systems are never added while the loop walks
  // them, and so that scripted clicks find UI nodes by their rectangles.
  runtime.System<engine::UiSystem>();

  // The stores and the devices, before the trace starts (what they say about the machine is not
  // part of the run); windowed runs keep the publisher service's analytics beside the stores.
  OpenStores(runtime, options, replay, windowed);
  std::optional<engine::SoundDevice> sound;
  if (windowed) sound.emplace(runtime.log());
  if (!options.trace_file.empty())
    runtime.SetTrace(std::make_unique<engine::Trace>(options.trace_file, runtime.time(),
                                                     engine::Trace::Placement::kOnFinish));
  if (windowed)
    engine::PublisherSdk::Instance(runtime).SetAnalyticsFile(engine::DefaultSettingsFolder() /
                                                             "analytics.jsonl");
  DrawingDevice device = OpenDrawingDevice(runtime, options, screen, replay != nullptr, windowed);

  // The scene, and the recording of the run from its start.
  const SceneChoice choice = ChooseScene(options, files.project, replay);
  std::unique_ptr<ReplayRecorder> recorder =
      StartRecording(runtime, options, inputs.content, choice);
  LoadGameScene(runtime, choice, options, replay);

  // The runner picked and run, then the close.
  RunParts parts{runtime,        options,       inputs, device,  sound ? &*sound : nullptr,
                 recorder.get(), display_frame, rule,   windowed};
  const int failed_screenshots = PickAndRun(parts);
  const int code = Close(runtime, options, recorder.get(), device, failed_screenshots);
  if (EndsWithoutTeardown(options, windowed)) EndProcessNow(code);
  return code;
}

}  // namespace app
