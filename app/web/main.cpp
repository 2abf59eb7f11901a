// The entry point of the browser build. The page (web/index.html) passes the game's options as
// the command line (from its address: ?seed=3&autoplay ...); the content is packed under
// /assets. Each of the browser's animation frames polls the page's input, feeds the sound,
// runs one game frame and draws it; the physics keeps its fixed step since the runtime steps it
// by accumulated time. With --fixed-step every animation frame advances the game by exactly
// 1 / the target frame rate, as a headless run does, so a run can be compared with the
// desktop's; --pause-at S stops the game at S seconds of game time (the drawing goes on).
// The stored settings, the player's preferences and the player's profile live in the
// browser's storage. The page's canvas fills the page; the game's screen is its portrait frame
// in it (engine/view/screen_frame.h), with bars on wide pages. The page hidden is the window's
// focus lost: the game's own pause shows its card, and the sound stops. The sound starts at the
// first touch, click or key, as browsers allow. The page is told each time the game goes on or
// pauses: it keeps the screen on and its sound running only while the game plays. The pause menu's
// Quit ends the game on the page.
// The 3D scene is drawn at a resolution that follows the interval between the page's animation
// frames (engine/render/scene_resolution.h), the UI at the canvas's own.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay_bot.h"
#include "app/options.h"
#include "app/web/shown_ui.h"
#include "engine/assets/later_files.h"
#include "engine/audio/mixer.h"
#include "engine/core/json.h"
#include "engine/input/input_script.h"
#include "engine/loop/runtime.h"
#include "engine/platform/haptics.h"
#include "engine/platform/sound_device.h"
#include "engine/platform/web/browser_storage.h"
#include "engine/platform/web/browser_vibration.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_resolution.h"
#include "engine/settings/preferences.h"
#include "engine/ui/ui_system.h"
#include "engine/view/screen.h"
#include "engine/view/screen_frame.h"
#include "engine/web/web_request.h"
#include "flow/app.h"
#include "flow/player_profile.h"
#include "flow/startup.h"

namespace {

constexpr const char* kAssets = "/assets";
constexpr const char* kTraceFile = "/trace.jsonl";
// The record of the files that arrive after the first frame (the music; scripts/web/music.py).
constexpr const char* kLaterFiles = "/later_files.json";
// A frame longer than this (a stall, a hidden page) counts as this long.
constexpr double kMaxFrameSeconds = 0.1;

// JavaScript, kept as written.
// clang-format off
// Tells the page how the start went: "ready" once the first frame is drawn, or "failed" with
// the reason, which the page shows in words.
EM_JS(void, ironsink_page_status, (const char* status, const char* detail), {
  if (Module.onGameStatus) Module.onGameStatus(UTF8ToString(status), UTF8ToString(detail));
});

EM_JS(double, ironsink_now_ms, (), { return performance.now(); });

// Tells the page whether the game plays (not paused, its page in focus): the page keeps the
// screen on and its sound running only then.
EM_JS(void, ironsink_page_playing, (int playing), {
  if (Module.onGamePlaying) Module.onGamePlaying(!!playing);
});

// Whether the player has touched, clicked or pressed a key on the page yet (the page keeps
// the flag); browsers let sound start only after that.
EM_JS(int, ironsink_page_gesture_seen, (), { return Module.gestureSeen ? 1 : 0; });

// Tells the page that the game asks for a file still coming (an asset file, "sounds/x.ogg"):
// the page fetches it next.
EM_JS(void, ironsink_page_want_file, (const char* file), {
  if (Module.ironsinkWantFile) Module.ironsinkWantFile(UTF8ToString(file));
});
// clang-format on

struct WebGame {
  app::Options options;
  bool fixed_step = false;
  std::optional<double> pause_at;
  std::unique_ptr<engine::Runtime> runtime;
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::Renderer> renderer;
  // The scene's resolution, following the interval between the page's animation frames.
  std::optional<engine::SceneResolution> scene_resolution;
  double busy_ms = 0;  // work each frame adds before drawing (the page's checks slow frames so)
  std::optional<engine::SoundDevice> sound;
  std::optional<engine::InputScript> script;
  std::optional<app::AutoplayBot> bot;
  engine::FrameRule frame_rule;
  engine::Rect frame{0, 0, 1, 1};  // the game's screen in the canvas, in its pixels
  bool gesture_seen = false;
  bool first = true;
  bool ended = false;  // the player quit
  bool paused_at_time = false;
  int playing_told = -1;  // what the page was last told (ironsink_page_playing), -1: nothing
  double last_ms = 0;
  std::int64_t frames = 0;
  // CPU time of the game frames so far: running them (input, sound, the frame) and drawing them.
  double run_ms_total = 0;
  double draw_ms_total = 0;
  std::vector<std::unique_ptr<engine::WebRequest>> downloads;  // the page's checks' requests
};

WebGame* game = nullptr;

void MatchScreen(WebGame& g) {
  auto& screen = g.runtime->Service<engine::Screen>();
  const int w = g.window->drawable_width(), h = g.window->drawable_height();
  if (w <= 0 || h <= 0) return;  // not laid out
  g.frame = engine::MatchScreenToWindow(screen, w, h, g.window->safe_area(), g.frame_rule);
  if (g.window->game_frame() != g.frame) g.window->SetGameFrame(g.frame);
}

void Draw(WebGame& g) {
  if (g.busy_ms > 0)
    for (const double until = ironsink_now_ms() + g.busy_ms; ironsink_now_ms() < until;) {
    }
  // Stopped at --pause-at, the picture is the one the checks compare: at the full resolution.
  g.renderer->SetSceneScale(g.paused_at_time ? 1
                                             : g.scene_resolution->Scale(g.window->pixel_ratio()));
  g.renderer->DrawFrame(g.window->drawable_width(), g.window->drawable_height(), g.frame);
}

// One game frame of `dt` seconds: the script's and the bot's input, the sound, the frame.
void RunOneFrame(WebGame& g, double dt) {
  engine::Runtime& runtime = *g.runtime;
  engine::Time& time = runtime.time();
  if (g.script)
    g.script->Apply(time.since_start() + dt, runtime.input(), runtime.scene(),
                    runtime.locate_on_screen);
  if (g.bot) g.bot->Feed(time.since_start() + dt);
  if (g.sound) g.sound->Feed(runtime.System<engine::Mixer>(), dt);
  runtime.RunFrame(static_cast<float>(dt));
  ++g.frames;
}

void Frame(void*) {
  WebGame& g = *game;
  engine::Runtime& runtime = *g.runtime;
  engine::Time& time = runtime.time();
  engine::WindowEvents ev = g.window->Poll(runtime.input());
  if (runtime.quit_requested() && !g.ended) {
    g.ended = true;
    if (runtime.trace()) runtime.trace()->Flush();
    if (g.sound) g.sound->SetPaused(true);
    emscripten_cancel_main_loop();
    ironsink_page_status("ended", "");
    return;
  }
  // The sound stops at once when the focus goes, and then follows the game's pause.
  if (g.sound && ev.focus_lost) g.sound->SetPaused(true);
  if (!g.gesture_seen && ironsink_page_gesture_seen()) {
    g.gesture_seen = true;
    g.sound.emplace(runtime.log());
    g.playing_told = -1;  // the page's new sound follows the game from the start
  }
  MatchScreen(g);

  const double now = ironsink_now_ms();
  if (!g.first) g.scene_resolution->FeedFrame((now - g.last_ms) / 1000.0);
  // The fixed step is the headless runner's, to the bit: a float 1 / the target frame rate.
  double dt = 1.0f / static_cast<float>(time.target_frame_rate());
  if (!g.fixed_step && !g.first) dt = std::clamp((now - g.last_ms) / 1000.0, 0.0, kMaxFrameSeconds);
  g.first = false;
  g.last_ms = now;

  const bool stop_for_limit =
      (g.options.seconds && time.since_start() + dt > *g.options.seconds + dt * 0.5) ||
      (g.options.frames && g.frames >= *g.options.frames);
  const bool stop_at_pause = g.pause_at && time.since_start() + dt > *g.pause_at + dt * 0.5;
  if (stop_for_limit || stop_at_pause) {
    if (!g.paused_at_time) {
      g.paused_at_time = true;
      if (runtime.trace()) runtime.trace()->Flush();
    }
    Draw(g);
    return;
  }
  const double cpu_start = ironsink_now_ms();
  RunOneFrame(g, dt);
  const bool playing = !runtime.paused() && runtime.input().Focused();
  if (g.sound) g.sound->SetPaused(!playing);
  if (g.playing_told != static_cast<int>(playing)) {
    g.playing_told = static_cast<int>(playing);
    ironsink_page_playing(playing ? 1 : 0);
  }
  const double run_end = ironsink_now_ms();
  Draw(g);
  g.run_ms_total += run_end - cpu_start;
  g.draw_ms_total += ironsink_now_ms() - run_end;
  if (g.frames == 1) ironsink_page_status("ready", "");
}

// Options for the browser only, taken out before the game's own are read.
std::vector<std::string> TakeWebOptions(std::vector<std::string> args, WebGame& g) {
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--fixed-step") {
      g.fixed_step = true;
    } else if (args[i] == "--pause-at") {
      if (i + 1 >= args.size()) throw app::UsageError("--pause-at needs a number of seconds");
      // A time after the first frame: at or before 0 the game would stop before it is shown.
      const std::string& text = args[++i];
      std::size_t used = 0;
      double seconds = 0;
      try {
        seconds = std::stod(text, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      if (used == 0 || used != text.size() || !std::isfinite(seconds))
        throw app::UsageError("--pause-at needs a number of seconds, not \"" + text + "\"");
      if (seconds <= 0)
        throw app::UsageError(
            "--pause-at needs a time after the start (more than 0 seconds), not " + text);
      g.pause_at = seconds;
    } else {
      rest.push_back(args[i]);
    }
  }
  return rest;
}

int Start(int argc, char** argv) {
  game = new WebGame();  // lives as long as the page
  WebGame& g = *game;
  g.options = app::ParseOptions(TakeWebOptions(std::vector<std::string>(argv + 1, argv + argc), g));
  // A run that ends before its first frame would leave the page with nothing to show.
  if (g.options.seconds && *g.options.seconds <= 0)
    throw app::UsageError("--seconds must be more than 0 in the browser, not 0");
  if (g.options.frames && *g.options.frames <= 0)
    throw app::UsageError("--frames must be more than 0 in the browser, not 0");

  engine::ProjectSettings project;
  {
    std::ifstream in(std::string(kAssets) + "/project.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    project = engine::ProjectSettings::Parse(text.str(), std::string(kAssets) + "/project.json");
  }
  g.frame_rule = {project.frame_design_aspect, project.frame_widest_whole_aspect,
                  project.frame_tallest_whole_aspect};
  g.runtime = std::make_unique<engine::Runtime>(project, kAssets, nullptr, g.options.seed);
  engine::Runtime& runtime = *g.runtime;
  // The music is not in the package: the page brings it after the first frame, into /assets.
  if (std::ifstream in(kLaterFiles, std::ios::binary); in) {
    std::stringstream text;
    text << in.rdbuf();
    runtime.assets().ExpectLater(
        engine::LaterFiles::Parse(text.str(), kLaterFiles),
        [](const std::string& file) { ironsink_page_want_file(file.c_str()); });
  }
  runtime.System<engine::UiSystem>();
  runtime.SetSettings(engine::OpenBrowserStorage("settings", runtime.log()));
  runtime.Service<engine::Preferences>().UseStore(
      engine::OpenBrowserStorage("preferences", runtime.log(), /*warn_when_blocked=*/false));
  runtime.Service<engine::Haptics>().UseSink(engine::OpenBrowserVibration());
  runtime.Service<PlayerProfile>().UseStore(PlayerProfile::Checked(
      engine::OpenBrowserStorage("profile", runtime.log(), /*warn_when_blocked=*/false),
      "the page's storage", runtime.log()));
  if (!g.options.input_file.empty()) g.script = engine::InputScript::Load(g.options.input_file);
  if (!g.options.trace_file.empty())
    runtime.SetTrace(std::make_unique<engine::Trace>(kTraceFile, runtime.time()));

  g.window = std::make_unique<engine::Window>(engine::WindowOptions{});
  g.renderer = std::make_unique<engine::Renderer>(runtime);
  g.scene_resolution.emplace(project.scene_resolution);
  std::printf("ironsink: drawing with %s\n", g.renderer->description().c_str());
  MatchScreen(g);

  runtime.LoadScene(g.options.scene.empty() ? project.default_scene : g.options.scene);
  // The developer entry (F1) is there only with ?dev-menu, which also opens the menu.
  if (g.options.dev_menu) {
    Startup* startup = runtime.scene().FindFirst<Startup>(true);
    if (!startup) throw app::UsageError("dev-menu: the scene has no start-up object");
    startup->start_dev_top_ = true;
    for (App* shell : runtime.scene().FindAll<App>(true))
      shell->dev_entry_ = true;
  }
  if (g.options.autoplay) g.bot.emplace(runtime, g.options.autoplay_skill, g.options.seed);
  emscripten_set_main_loop_arg(&Frame, nullptr, 0, 0);
  return 0;
}

}  // namespace

// For the page and its tests: the run's time, game time, frames run, whether the game stopped at
// --pause-at or a limit, the CPU time spent running and drawing the frames so far; the trace
// written so far is in the file /trace.jsonl.
extern "C" {
EMSCRIPTEN_KEEPALIVE double ironsink_game_time() {
  return game && game->runtime ? game->runtime->time().since_start() : 0;
}
// Game seconds: the run's seconds without the paused frames.
EMSCRIPTEN_KEEPALIVE double ironsink_play_time() {
  return game && game->runtime ? game->runtime->time().game_time() : 0;
}
EMSCRIPTEN_KEEPALIVE double ironsink_frames() {
  return game ? static_cast<double>(game->frames) : 0;
}
EMSCRIPTEN_KEEPALIVE int ironsink_stopped() {
  return game && game->paused_at_time ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE double ironsink_run_ms_total() {
  return game ? game->run_ms_total : 0;
}
EMSCRIPTEN_KEEPALIVE double ironsink_draw_ms_total() {
  return game ? game->draw_ms_total : 0;
}
// Runs `count` fixed-step frames at once, without drawing, and returns their CPU time in ms:
// the game's own cost per frame, measured over a block long enough for the browser's coarse
// clock.
EMSCRIPTEN_KEEPALIVE double ironsink_run_frames(int count) {
  if (!game || !game->runtime) return 0;
  const double dt = 1.0f / static_cast<float>(game->runtime->time().target_frame_rate());
  const double start = ironsink_now_ms();
  for (int i = 0; i < count; ++i)
    RunOneFrame(*game, dt);
  return ironsink_now_ms() - start;
}
// A web GET made the way the game's loaders make theirs, for the page's checks: starts one
// with a size cap of `max_bytes` and returns its number; ironsink_download_result(number)
// then gives "running" or its outcome as JSON text (succeeded, status, failure, error, bytes).
EMSCRIPTEN_KEEPALIVE int ironsink_download(const char* url, double max_bytes) {
  if (!game) return -1;
  engine::WebRequestOptions options;
  options.max_body_bytes = static_cast<std::size_t>(max_bytes);
  game->downloads.push_back(std::make_unique<engine::WebRequest>(url, options));
  return static_cast<int>(game->downloads.size()) - 1;
}
EMSCRIPTEN_KEEPALIVE const char* ironsink_download_result(int number) {
  static std::string text;
  if (!game || number < 0 || number >= static_cast<int>(game->downloads.size())) return "";
  const engine::WebRequest& r = *game->downloads[static_cast<std::size_t>(number)];
  if (!r.Done()) return "running";
  engine::Json j = {{"succeeded", r.Succeeded()},
                    {"status", r.Status()},
                    {"failure", engine::WebRequestFailureName(r.Failure())},
                    {"error", r.Error()},
                    {"bytes", r.Text().size()}};
  text = j.dump();
  return text.c_str();
}
// The labels and buttons the UI shows now, as JSON text (app/web/shown_ui.h).
EMSCRIPTEN_KEEPALIVE const char* ironsink_shown_ui() {
  static std::string text;
  if (!game || !game->runtime) return "";
  text = app::ShownUiJson(*game->runtime, game->frame);
  return text.c_str();
}
// The scene's drawing scale (the share of the canvas's pixels per axis) and its step
// (engine/render/scene_resolution.h); ironsink_slow_frames(ms) makes every frame that long
// before it is drawn, 0 again as fast as it can, for the page's checks of that control.
EMSCRIPTEN_KEEPALIVE double ironsink_scene_scale() {
  return game && game->renderer ? game->renderer->scene_scale() : 1;
}
EMSCRIPTEN_KEEPALIVE int ironsink_scene_level() {
  return game && game->scene_resolution ? game->scene_resolution->level() : 0;
}
EMSCRIPTEN_KEEPALIVE void ironsink_slow_frames(double ms) {
  if (game) game->busy_ms = std::max(0.0, ms);
}
EMSCRIPTEN_KEEPALIVE void ironsink_flush_trace() {
  if (game && game->runtime && game->runtime->trace()) game->runtime->trace()->Flush();
}
}

int main(int argc, char** argv) {
  try {
    return Start(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ironsink: %s\n", e.what());
    ironsink_page_status("failed", e.what());
    return 2;
  }
}
