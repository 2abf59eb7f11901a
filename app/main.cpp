// The `ironsink` executable.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "app/autoplay_bot.h"
#include "app/headless_runner.h"
#include "app/options.h"
#include "app/screenshot_schedule.h"
#include "app/window_runner.h"
#include "engine/loop/runtime.h"
#include "engine/platform/sound_device.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/sdk/publisher_sdk.h"
#include "engine/settings/open_stored_settings.h"
#include "engine/settings/preferences.h"
#include "engine/settings/settings_folder.h"
#include "engine/ui/ui_system.h"
#include "engine/view/screen.h"
#include "flow/release_version.h"
#include "flow/startup.h"

#ifndef IRONSINK_SOURCE_ASSETS
#define IRONSINK_SOURCE_ASSETS ""
#endif

namespace {

std::filesystem::path ExecutablePath(const char* argv0) {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path(argv0) : self;
}

int Run(const app::Options& options, const char* argv0) {
  using app::SaveScreenshot;
  using app::ScreenshotRequest;
  using app::ScreenshotSchedule;
  auto root =
      engine::Assets::FindRoot(ExecutablePath(argv0), options.assets_dir, IRONSINK_SOURCE_ASSETS);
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

  std::optional<engine::InputScript> script;
  if (!options.input_file.empty()) script = engine::InputScript::Load(options.input_file);

  // A window where there is a display and no --headless; headless otherwise.
  const bool windowed = !options.headless && engine::Window::DisplayAvailable();
  if (!options.headless && !windowed)
    std::fprintf(stderr, "ironsink: no display found; playing headless\n");

  engine::Runtime runtime(project, *root, nullptr, options.seed);
  auto& screen = runtime.Service<engine::Screen>();
  if (!windowed) {
    try {
      screen.SetSize(options.screen_width, options.screen_height);
    } catch (const std::invalid_argument& e) {
      std::fprintf(stderr, "ironsink: --screen: %s\n", e.what());
      return 2;
    }
    if (options.safe_area) {
      const std::vector<float>& a = *options.safe_area;
      try {
        screen.SetSafeArea({a[0], a[1], a[2], a[3]});
      } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "ironsink: --safe-area: %s\n", e.what());
        return 2;
      }
    }
  }
  // Made before the first frame, so that frame systems are never added while the loop walks
  // them, and so that scripted clicks find UI nodes by their rectangles.
  runtime.System<engine::UiSystem>();
  if (!options.trace_file.empty())
    runtime.SetTrace(std::make_unique<engine::Trace>(options.trace_file, runtime.time()));
  if (!options.settings_file.empty()) {
    // A path given on purpose must work (SettingsPathError ends the run with exit 2).
    runtime.SetSettings(engine::OpenGivenSettings(options.settings_file, runtime.log()));
  } else if (windowed) {
    runtime.SetSettings(engine::OpenStoredSettings(
        engine::DefaultSettingsFolder() / engine::kSettingsFileName, runtime.log()));
  }
  // The player's preferences sit beside the game's settings file, in memory when headless.
  if (!options.settings_file.empty()) {
    runtime.Service<engine::Preferences>().UseStore(engine::OpenStoredSettings(
        std::filesystem::path(options.settings_file).parent_path() / engine::Preferences::kFileName,
        runtime.log()));
  } else if (!options.headless) {
    runtime.Service<engine::Preferences>().UseStore(engine::OpenStoredSettings(
        engine::DefaultSettingsFolder() / engine::Preferences::kFileName, runtime.log()));
  }

  // Windowed runs keep the publisher service's analytics beside the stored settings.
  if (windowed)
    engine::PublisherSdk::Instance(runtime).SetAnalyticsFile(engine::DefaultSettingsFolder() /
                                                             "analytics.jsonl");

  // Drawing: always in a window; headless only to take screenshots, offscreen.
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::Renderer> renderer;
  if (windowed || !options.screenshots.empty()) {
    engine::WindowOptions wo;
    if (windowed) {
      if (options.screen_given) {
        wo.width = options.screen_width;
        wo.height = options.screen_height;
      }
    } else {
      wo.offscreen = true;
      wo.width = screen.width();
      wo.height = screen.height();
    }
    try {
      window = std::make_unique<engine::Window>(wo);
      renderer = std::make_unique<engine::Renderer>(runtime);
    } catch (const std::exception& e) {
      renderer.reset();
      window.reset();
      if (!windowed) {
        std::fprintf(stderr, "ironsink: cannot take screenshots: %s\n", e.what());
        return 2;
      }
      std::fprintf(stderr, "ironsink: cannot open the window (%s); playing headless\n", e.what());
    }
  }
  if (renderer)
    std::fprintf(stderr, "ironsink: drawing with %s\n", renderer->description().c_str());

  runtime.LoadScene(options.scene.empty() ? project.default_scene : options.scene);
  if (options.dev_menu) {
    Startup* startup = runtime.scene().FindFirst<Startup>(true);
    if (!startup) {
      std::fprintf(stderr, "ironsink: --dev-menu: the scene has no start-up object\n");
      return 2;
    }
    startup->start_dev_top_ = true;
  }
  std::optional<app::AutoplayBot> bot;
  if (options.autoplay) bot.emplace(runtime, options.autoplay_skill, options.seed);
  auto feed_bot = [&bot](double now) { bot->Feed(now); };
  ScreenshotSchedule screenshots(options.screenshots);
  int failed_screenshots = 0;
  if (windowed && window) {
    engine::SoundDevice sound(runtime.log());
    app::WindowRunner runner(runtime, *window, *renderer, &sound, std::move(script),
                             std::move(screenshots));
    if (bot) runner.SetInputFeeder(feed_bot);
    failed_screenshots = runner.Run({options.seconds, options.frames});
  } else {
    app::HeadlessRunner runner(runtime, std::move(script));
    if (bot) runner.SetInputFeeder(feed_bot);
    if (renderer) {
      runner.after_frame = [&] {
        const double dt = runtime.time().frame_delta();
        screenshots.TakeDue(runtime.time().since_start(), dt, [&](const ScreenshotRequest& r) {
          renderer->DrawFrame(window->drawable_width(), window->drawable_height());
          if (!SaveScreenshot(*renderer, window->drawable_width(), window->drawable_height(), r,
                              runtime.time().since_start()))
            ++failed_screenshots;
        });
      };
    }
    runner.Run({options.seconds, options.frames});
    if (renderer) {
      screenshots.TakeRest([&](const ScreenshotRequest& r) {
        renderer->DrawFrame(window->drawable_width(), window->drawable_height());
        if (!SaveScreenshot(*renderer, window->drawable_width(), window->drawable_height(), r,
                            runtime.time().since_start(), true))
          ++failed_screenshots;
      });
    }
  }
  if (runtime.trace()) runtime.trace()->Flush();
  // Drawing resources go before the scene that they show.
  renderer.reset();
  window.reset();
  if (failed_screenshots > 0) return 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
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
    return Run(options, argv[0]);
  } catch (const engine::InputScriptError& e) {
    std::fprintf(stderr, "ironsink: %s\n", e.what());
    return 3;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ironsink: %s\n", e.what());
    return 2;
  }
}
