// The `ironsink` executable.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "app/autoplay_bot.h"
#include "app/balance.h"
#include "app/content_digest.h"
#include "app/headless_runner.h"
#include "app/options.h"
#include "app/replay.h"
#include "app/replay_runner.h"
#include "app/screenshot_schedule.h"
#include "app/window_runner.h"
#include "engine/core/output_file.h"
#include "engine/loop/runtime.h"
#include "engine/platform/sound_device.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/sdk/publisher_sdk.h"
#include "engine/settings/memory_settings.h"
#include "engine/settings/open_stored_settings.h"
#include "engine/settings/preferences.h"
#include "engine/settings/settings_folder.h"
#include "engine/ui/ui_system.h"
#include "engine/view/screen.h"
#include "engine/view/screen_frame.h"
#include "flow/app.h"
#include "flow/player_profile.h"
#include "flow/release_version.h"
#include "flow/startup.h"

#ifndef IRONSINK_DEV_BUILD
#define IRONSINK_DEV_BUILD 0
#endif
#ifndef IRONSINK_SOURCE_ASSETS
#define IRONSINK_SOURCE_ASSETS ""
#endif
#ifndef IRONSINK_INSTALLED_ASSETS
#define IRONSINK_INSTALLED_ASSETS ""
#endif

namespace {

// Asks Linux for the running program through its /proc link, which holds even when argv[0] is a
// bare name found through PATH. Where the link cannot be read, argv[0] is used as it was typed.
std::filesystem::path ExecutablePath(const char* argv0) {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path(argv0) : self;
}

// Every file the run writes, and the files it reads that none of them may be, checked before
// anything runs (engine/core/output_file.h).
std::optional<std::string> OutputsProblem(const app::Options& o) {
  std::vector<engine::NamedPath> outputs;
  // Options that were not given have an empty path and are left out, so the calls below need no
  // tests of their own.
  auto add = [&outputs](const char* option, const std::string& file, const char* what) {
    if (!file.empty()) outputs.push_back({option, file, what});
  };
  add("--settings", o.settings_file, "a settings file");
  add("--preferences", o.preferences_file, "a preferences file");
  add("--profile", o.profile_file, "a profile file");
  add("--record", o.record_file, "a recording file");
  // Recording to run.rec also claims the working name beside its write target, so a clash with
  // that name is found before the run and not at its end.
  if (!o.record_file.empty())
    add("--record", engine::WriteTarget(o.record_file).string() + ".partial",
        "a recording file (FILE.partial is where it is written until the run ends)");
  add("--trace", o.trace_file, "a trace file");
  for (const app::ScreenshotRequest& shot : o.screenshots)
    add("--screenshot", shot.path, "a picture file");
  // Inputs are passed apart from the outputs so that a run cannot write over the recording or
  // script it is reading.
  std::vector<engine::NamedPath> inputs;
  if (!o.replay_file.empty()) inputs.push_back({"--replay", o.replay_file});
  if (!o.input_file.empty()) inputs.push_back({"--input", o.input_file});
  return engine::OutputProblem(outputs, inputs);
}

// Changes only what differs from the current screen. The size goes first, so that the safe area is
// set on a screen of its final size; either setter may throw std::invalid_argument, which the
// caller reports.
void SetScreen(engine::Screen& screen, int width, int height, const engine::Rect& safe_area) {
  if (screen.width() != width || screen.height() != height) screen.SetSize(width, height);
  if (screen.safe_area() != safe_area) screen.SetSafeArea(safe_area);
}

// Plays one run from start to end and returns the exit code: 2 for a start that it refuses itself,
// 1 when the run was played but a picture or the end of the recording could not be saved, 0
// otherwise. Other failures leave as exceptions, which main turns into a code. The order matters:
// paths are checked before files are opened for writing, stores are filled before the recording
// copies them, and the scene is loaded after both.
int Run(const app::Options& options, const char* argv0) {
  using app::SaveScreenshot;
  using app::ScreenshotRequest;
  using app::ScreenshotSchedule;
  auto root = engine::Assets::FindRoot(ExecutablePath(argv0), options.assets_dir,
                                       IRONSINK_SOURCE_ASSETS, IRONSINK_INSTALLED_ASSETS);
  if (!root) {
    std::fprintf(stderr, "ironsink: no assets folder found%s\n",
                 options.assets_dir.empty() ? " (give one with --assets DIR)" : "");
    return 2;
  }
  engine::ProjectSettings project;
  {
    std::ifstream in(*root / "project.json", std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "ironsink: %s has no project.json\n", root->c_str());
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    project = engine::ProjectSettings::Parse(text.str(), (*root / "project.json").string());
  }
  // Has to come before the stores, the trace and the recording are opened, since those may touch
  // the files named here.
  if (auto problem = OutputsProblem(options)) {
    std::fprintf(stderr, "ironsink: %s\n", problem->c_str());
    return 2;
  }

  // A recording is read whole, and refused, before anything runs.
  std::string content;
  // The digest reads every asset, so it is made only for the two uses that need it: a recording
  // stores it, and a replay is loaded against it.
  if (!options.record_file.empty() || !options.replay_file.empty())
    content = app::ContentDigest(*root);
  std::optional<app::Replay> replay;
  if (!options.replay_file.empty())
    replay = app::LoadReplay(options.replay_file, ReleaseVersion::VERSION, content);

  std::optional<engine::InputScript> script;
  // Loaded before the runtime exists, so a script that cannot be read ends the run early; an
  // InputScriptError gets its own exit code in main.
  if (!options.input_file.empty()) script = engine::InputScript::Load(options.input_file);

  // A window where a display can be opened and no --headless; headless otherwise. Replays are
  // played headless.
  bool windowed = false;
  // A replay or --headless skips the question to the display, so neither prints the notice about
  // playing headless.
  if (!options.headless && !replay) {
    std::optional<std::string> problem = engine::Window::DisplayProblem();
    windowed = !problem;
    if (problem) std::fprintf(stderr, "ironsink: %s; playing headless\n", problem->c_str());
  }

  // A replay must run on the recorded seed, or its random choices would part from the recording;
  // --seed counts only without one.
  engine::Runtime runtime(project, *root, nullptr, replay ? replay->start.seed : options.seed);
  auto& screen = runtime.Service<engine::Screen>();
  // Filled by position, so the order must stay that of FrameRule's members.
  const engine::FrameRule rule{project.frame_design_aspect, project.frame_widest_whole_aspect,
                               project.frame_tallest_whole_aspect};
  // Headless: the game's screen in the display of --screen (a replay's screen is its own).
  std::optional<engine::Rect> display_frame;
  if (replay) {
    const app::ReplayStart& start = replay->start;
    try {
      SetScreen(screen, start.screen_width, start.screen_height, start.safe_area);
    } catch (const std::invalid_argument& e) {
      std::fprintf(stderr, "ironsink: replay %s line %d: its screen: %s\n",
                   options.replay_file.c_str(), replay->start.line, e.what());
      return 2;
    }
  } else if (!windowed) {
    // --screen is the display's size and --safe-area lies in it; the game's screen is the frame
    // it shows the game in (engine/view/screen_frame.h), the safe area's part inside it.
    try {
      screen.SetSize(options.screen_width, options.screen_height);
    } catch (const std::invalid_argument& e) {
      std::fprintf(stderr, "ironsink: --screen: %s\n", e.what());
      return 2;
    }
    if (options.safe_area) {
      // The option must hold four numbers by now; they are used in their order.
      const std::vector<float>& a = *options.safe_area;
      try {
        screen.SetSafeArea({a[0], a[1], a[2], a[3]});
      } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "ironsink: --safe-area: %s\n", e.what());
        return 2;
      }
    }
    // Only a headless run without a replay gets a frame here. In the other cases display_frame
    // stays empty, and draw_headless then lets the picture fill the whole drawable.
    display_frame = engine::MatchScreenToWindow(screen, options.screen_width, options.screen_height,
                                                screen.safe_area(), rule);
  }
  // Made before the first frame, so that frame systems are never added while the loop walks
  // them, and so that scripted clicks find UI nodes by their rectangles.
  runtime.System<engine::UiSystem>();

  // The stores and the sound device are opened before the trace starts: what they say about
  // the machine is not part of the run, and a replay of the run does not meet them.
  auto& preferences = runtime.Service<engine::Preferences>();
  // Both references are used again when a recording starts, to copy the entries of whichever
  // stores are chosen below.
  auto& profile = runtime.Service<PlayerProfile>();
  if (replay) {
    // All three stores of a replay are filled from the recording and kept in memory, so the
    // player's own files neither influence the replay nor are changed by it.
    runtime.SetSettings(std::make_unique<engine::MemorySettings>(
        runtime.log(), engine::MemorySettings::Values(replay->start.settings.begin(),
                                                      replay->start.settings.end())));
    preferences.UseStore(std::make_unique<engine::MemorySettings>(
        runtime.log(), engine::MemorySettings::Values(replay->start.preferences.begin(),
                                                      replay->start.preferences.end())));
    profile.UseStore(std::make_unique<engine::MemorySettings>(
        runtime.log(), engine::MemorySettings::Values(replay->start.profile.begin(),
                                                      replay->start.profile.end())));
  } else {
    if (!options.settings_file.empty()) {
      // A path given on purpose must work (SettingsPathError ends the run with exit 2).
      runtime.SetSettings(engine::OpenGivenSettings(options.settings_file, runtime.log()));
    } else if (windowed) {
      runtime.SetSettings(engine::OpenStoredSettings(
          engine::DefaultSettingsFolder() / engine::kSettingsFileName, runtime.log()));
    }
    // The player's preferences: in the file asked for; in the data folder in a window of the
    // game's own settings; in memory otherwise.
    if (!options.preferences_file.empty()) {
      preferences.UseStore(engine::OpenGivenSettings(options.preferences_file, runtime.log()));
    } else if (windowed && options.settings_file.empty()) {
      // A window started with --settings but without --preferences does not get here: someone who
      // sets the settings apart is not given the data folder's preferences either.
      preferences.UseStore(engine::OpenStoredSettings(
          engine::DefaultSettingsFolder() / engine::Preferences::kFileName, runtime.log()));
    }
    // The player's progress, the same way; a file that cannot be used is warned of and the
    // game plays on from the first stage in memory.
    if (!options.profile_file.empty()) {
      profile.UseStore(PlayerProfile::OpenFile(options.profile_file, runtime.log()));
    } else if (windowed && options.settings_file.empty()) {
      profile.UseStore(PlayerProfile::OpenFile(
          engine::DefaultSettingsFolder() / PlayerProfile::kFileName, runtime.log()));
    }
  }
  // Declared after the runtime, so it is destroyed before the runtime whose log it was given. It
  // stays empty in headless runs.
  std::optional<engine::SoundDevice> sound;
  if (windowed) sound.emplace(runtime.log());

  if (!options.trace_file.empty())
    runtime.SetTrace(std::make_unique<engine::Trace>(options.trace_file, runtime.time()));

  // Windowed runs keep the publisher service's analytics beside the stored settings.
  if (windowed)
    engine::PublisherSdk::Instance(runtime).SetAnalyticsFile(engine::DefaultSettingsFolder() /
                                                             "analytics.jsonl");

  // Drawing: always in a window; headless only to take screenshots, offscreen.
  std::unique_ptr<engine::Window> window;
  // Declared after the window so that, when an exception leaves this function, the renderer is
  // destroyed first, while the context it draws in still exists.
  std::unique_ptr<engine::Renderer> renderer;
  if (windowed || !options.screenshots.empty()) {
    engine::WindowOptions wo;
    if (!options.record_file.empty()) wo.title += " - recording to " + options.record_file;
    if (windowed) {
      if (options.screen_given) {
        wo.width = options.screen_width;
        wo.height = options.screen_height;
      }
    } else {
      wo.offscreen = true;
      // A replay is drawn at its recorded screen size. Otherwise the drawable is the whole display
      // of --screen, and the game's frame is placed inside it when a picture is drawn.
      wo.width = replay ? screen.width() : options.screen_width;
      wo.height = replay ? screen.height() : options.screen_height;
    }
    try {
      window = std::make_unique<engine::Window>(wo);
      renderer = std::make_unique<engine::Renderer>(runtime, options.shadows);
    } catch (const std::exception& e) {
      // The window may have opened before the renderer failed, so both are dropped, the renderer
      // first. `windowed` stays true after this, which is why the choice of runner below also
      // tests the window pointer.
      renderer.reset();
      window.reset();
      if (!windowed) {
        std::fprintf(stderr, "ironsink: cannot take screenshots: %s\n", e.what());
        return 2;
      }
      std::fprintf(stderr, "ironsink: cannot open the window (%s); playing headless\n", e.what());
    }
  }
  if (renderer) {
    std::fprintf(stderr, "ironsink: drawing with %s\n", renderer->description().c_str());
    // Said only when the automatic choice ended at blobs; someone who asked for a method by name
    // needs no hint.
    if (options.shadows == engine::ShadowMethod::kAuto &&
        renderer->shadow_method() == engine::ShadowMethod::kBlobs)
      std::fprintf(stderr,
                   "ironsink: shadows are drawn as blobs under the objects on this software "
                   "rasterizer (--shadows map draws the shadow map)\n");
  }

  std::string scene = options.scene.empty() ? project.default_scene : options.scene;
  bool dev_menu = options.dev_menu;
  // The developer entry (F1) is there only for developers: with --dev-menu, or in a build
  // configured with IRONSINK_DEV_BUILD.
  bool dev_entry = dev_menu || IRONSINK_DEV_BUILD != 0;
  // The recorded start replaces all three values, so a --scene or --dev-menu on the command line
  // does not reach a replay. An empty recorded scene means the project's default.
  if (replay) {
    scene = replay->start.scene.empty() ? project.default_scene : replay->start.scene;
    dev_menu = replay->start.dev_menu;
    dev_entry = replay->start.dev_entry;
  }
  std::unique_ptr<app::ReplayRecorder> recorder;
  if (!options.record_file.empty()) {
    // The start is copied after the stores and the screen are set up and before the scene loads,
    // so it holds the state that the scene meets and not what the scene's own code changes later.
    app::ReplayStart start;
    start.version = ReleaseVersion::VERSION;
    start.content = content;
    start.seed = options.seed;
    start.screen_width = screen.width();
    start.screen_height = screen.height();
    start.safe_area = screen.safe_area();
    // The resolved name is stored, so a run started without --scene still records which scene it
    // played.
    start.scene = scene;
    start.dev_menu = dev_menu;
    start.dev_entry = dev_entry;
    start.settings = runtime.settings().Entries();
    start.preferences = preferences.store().Entries();
    start.profile = profile.store().Entries();
    start.command_line = options.args;
    recorder = std::make_unique<app::ReplayRecorder>(options.record_file, start, runtime.input());
    std::fprintf(stderr, "ironsink: recording the run to %s (play it again with --replay %s)\n",
                 options.record_file.c_str(), options.record_file.c_str());
  }
  // A recording that reaches its bound ends there, whole, so that --replay takes it; the run
  // goes on unrecorded.
  auto record_frame = [&](float dt) {
    // A full recording is passed over without another call. The hook runs before the clock moves,
    // so the frame's end is worked out here: at 2.00 s with a frame of 0.02 s the recorder is
    // given 2.02 s. A true answer means that the frame was taken; false falls through to the
    // ending below.
    if (recorder->full() || recorder->BeforeFrame(dt, runtime.time().since_start() + dt, screen))
      return;
    // The refused frame is not played yet, so the recording is closed at the time already reached,
    // without that frame's length.
    recorder->Finish(runtime.time().since_start());
    std::fprintf(stderr,
                 "ironsink: --record: %s reached the %ju bytes a recording may hold after %jd "
                 "frames (%.2f s); the recording ends there and the rest of the run is not "
                 "recorded\n",
                 options.record_file.c_str(), recorder->max_bytes(),
                 static_cast<std::intmax_t>(recorder->frames()), runtime.time().since_start());
  };

  if (replay) {
    // A recorded scene that this build cannot load is the recording's fault: named by its line.
    try {
      runtime.LoadScene(scene);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "ironsink: replay %s line %d: its \"scene\" %s cannot be played: %s\n",
                   options.replay_file.c_str(), replay->start.line, scene.c_str(), e.what());
      return 2;
    }
  } else {
    runtime.LoadScene(scene);
  }
  if (dev_menu) {
    // The start-up object belongs to the loaded scene, so the search can only follow LoadScene.
    Startup* startup = runtime.scene().FindFirst<Startup>(true);
    if (!startup) {
      std::fprintf(stderr, "ironsink: --dev-menu: the scene has no start-up object\n");
      return 2;
    }
    startup->start_dev_top_ = true;
  }
  if (dev_entry)
    for (App* shell : runtime.scene().FindAll<App>(true))
      shell->dev_entry_ = true;
  std::optional<app::AutoplayBot> bot;
  if (options.autoplay) bot.emplace(runtime, options.autoplay_skill, options.seed);
  // Uses the bot without testing it, so this is handed to a runner only when the bot exists.
  auto feed_bot = [&bot](double now) { bot->Feed(now); };
  ScreenshotSchedule screenshots(options.screenshots);
  // Uses the window and the renderer untested. The renderer is made after the window and both are
  // dropped together on failure, so a caller needs to test only the renderer.
  auto draw_headless = [&] {
    const int w = window->drawable_width(), h = window->drawable_height();
    if (display_frame)
      renderer->DrawFrame(w, h, *display_frame);
    else
      renderer->DrawFrame(w, h);
  };
  int failed_screenshots = 0;
  auto take_due = [&] {
    const double dt = runtime.time().frame_delta();
    // Drawing happens inside the callback, so a headless frame for which the schedule asks for no
    // picture costs no rendering. A picture that cannot be saved is counted and the run goes on.
    screenshots.TakeDue(runtime.time().since_start(), dt, [&](const ScreenshotRequest& r) {
      draw_headless();
      if (!SaveScreenshot(*renderer, window->drawable_width(), window->drawable_height(), r,
                          runtime.time().since_start()))
        ++failed_screenshots;
    });
  };
  if (windowed && window) {
    // The script and the screenshot schedule are moved into the runner, so neither may be used
    // after this in the windowed branch. The runner takes the pictures itself and returns how many
    // failed, which replaces the count kept here.
    app::WindowRunner runner(runtime, *window, *renderer, sound ? &*sound : nullptr,
                             std::move(script), std::move(screenshots), rule);
    if (bot) runner.SetInputFeeder(feed_bot);
    if (recorder) runner.before_frame = record_frame;
    failed_screenshots = runner.Run({options.seconds, options.frames});
  } else {
    if (replay) {
      // The recorded frames are moved out and are gone from `replay` afterwards. A replay gets
      // neither the script nor the bot, because its input comes from those frames.
      app::ReplayRunner runner(runtime, std::move(replay->frames));
      // Hooked in only with a renderer, since take_due draws without testing for one.
      if (renderer) runner.after_frame = take_due;
      runner.Run({options.seconds, options.frames});
    } else {
      app::HeadlessRunner runner(runtime, std::move(script));
      if (bot) runner.SetInputFeeder(feed_bot);
      if (recorder) runner.before_frame = record_frame;
      if (renderer) runner.after_frame = take_due;
      runner.Run({options.seconds, options.frames});
    }
    if (renderer) {
      // Pictures still waiting when the run ends, for example one asked for at 90 s in a run that
      // stopped at 60 s, are taken from the last state of the scene. This must come before the
      // renderer and the window are dropped below.
      screenshots.TakeRest([&](const ScreenshotRequest& r) {
        draw_headless();
        if (!SaveScreenshot(*renderer, window->drawable_width(), window->drawable_height(), r,
                            runtime.time().since_start(), true))
          ++failed_screenshots;
      });
    }
  }
  if (runtime.trace()) runtime.trace()->Flush();
  // The count only decides between success and failure: one failed picture and five both give 1.
  int code = failed_screenshots > 0 ? 1 : 0;
  if (recorder) {
    try {
      // A recording that filled up was already finished by record_frame, and must not be finished
      // a second time. Otherwise this is where it gets its end.
      if (!recorder->full()) {
        recorder->Finish(runtime.time().since_start());
        std::fprintf(stderr, "ironsink: recorded the run to %s\n", options.record_file.c_str());
      }
    } catch (const app::ReplayError& e) {
      // Caught here and not in main: the run itself was played, so the code is 1 and not 2, and
      // the drawing resources are still released in order below.
      std::fprintf(stderr, "ironsink: %s\n", e.what());
      code = 1;
    }
  }
  // Drawing resources go before the scene that they show.
  renderer.reset();
  window.reset();
  return code;
}

}  // namespace

// Picks between the balance command and a normal run, and turns whatever escapes either into a
// message on standard error and an exit code. Code 3 is kept for input script errors; wrong usage
// and failures to start give 2.
int main(int argc, char** argv) {
  // The word counts only as the first argument; anywhere else it goes to ParseOptions like the
  // rest. The test of argc comes first, so argv[1] is not read when it is not there.
  if (argc > 1 && std::string(argv[1]) == "balance") {
    const std::filesystem::path executable = ExecutablePath(argv[0]);
    try {
      // The program's name and the command word are skipped. A bare "ironsink balance" has argc 2,
      // so the range is empty and RunBalance gets no arguments.
      return app::RunBalance(std::vector<std::string>(argv + 2, argv + argc), executable,
                             [&](const std::string& assets_dir) {
                               // Searches the same folders as a normal run, so both commands find
                               // the same assets for the same --assets value.
                               return engine::Assets::FindRoot(executable, assets_dir,
                                                               IRONSINK_SOURCE_ASSETS,
                                                               IRONSINK_INSTALLED_ASSETS);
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
    // After a mistake the usage text goes to standard error, while --help prints it to standard
    // output, where it can be piped.
    std::fprintf(stderr, "ironsink: %s\n%s", e.what(), app::UsageText());
    return 2;
  }
  // Tested before --version, so a command line with both prints the help alone.
  if (options.help) {
    std::fputs(app::UsageText(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("%s\n", ReleaseVersion::VERSION);
    return 0;
  }
  try {
    // Handlers are tried in the order written, so the specific ones stand before std::exception;
    // behind it, a script error derived from it would end with 2 instead of 3.
    return Run(options, argv[0]);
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
