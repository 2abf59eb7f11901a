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
#include "engine/loop/runtime.h"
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

  engine::Runtime runtime(project, *root, nullptr, options.seed);
  auto& screen = runtime.System<engine::Screen>();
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
  // Made before the first frame, so that frame systems are never added while the loop walks
  // them, and so that scripted clicks find UI nodes by their rectangles.
  runtime.System<engine::UiSystem>();
  if (!options.trace_file.empty())
    runtime.SetTrace(std::make_unique<engine::Trace>(options.trace_file, runtime.time()));
  if (!options.settings_file.empty()) {
    runtime.SetSettings(engine::OpenStoredSettings(options.settings_file, runtime.log()));
  } else if (!options.headless) {
    runtime.SetSettings(engine::OpenStoredSettings(
        engine::DefaultSettingsFolder() / engine::kSettingsFileName, runtime.log()));
  }
  // The player's preferences sit beside the game's settings file, in memory when headless.
  if (!options.settings_file.empty()) {
    runtime.System<engine::Preferences>().UseStore(engine::OpenStoredSettings(
        std::filesystem::path(options.settings_file).parent_path() / engine::Preferences::kFileName,
        runtime.log()));
  } else if (!options.headless) {
    runtime.System<engine::Preferences>().UseStore(engine::OpenStoredSettings(
        engine::DefaultSettingsFolder() / engine::Preferences::kFileName, runtime.log()));
  }

  // Windowed runs keep the publisher service's analytics beside the stored settings.
  if (!options.headless)
    engine::PublisherSdk::Instance(runtime).SetAnalyticsFile(engine::DefaultSettingsFolder() /
                                                             "analytics.jsonl");

  bool headless = options.headless;
  if (!headless) {
    std::fprintf(stderr, "ironsink: this build has no window yet; playing headless\n");
    headless = true;
  }
  runtime.LoadScene(options.scene.empty() ? project.default_scene : options.scene);
  if (options.dev_menu) {
    Startup* startup = runtime.scene().FindFirst<Startup>(true);
    if (!startup) {
      std::fprintf(stderr, "ironsink: --dev-menu: the scene has no start-up object\n");
      return 2;
    }
    startup->start_dev_top_ = true;
  }
  app::HeadlessRunner runner(runtime, std::move(script));
  std::optional<app::AutoplayBot> bot;
  if (options.autoplay) {
    bot.emplace(runtime, options.autoplay_skill, options.seed);
    runner.SetInputFeeder([&bot](double now) { bot->Feed(now); });
  }
  runner.Run({options.seconds, options.frames});
  if (runtime.trace()) runtime.trace()->Flush();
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
