/*
 * Drives the game from real time: each pass turns the clock's advance into a frame length, gathers
 * input and sound for it, runs the frame, then draws and presents. The frame rectangle is
 * refreshed before the loop and again after each poll, and the drawing uses it. Screenshots are
 * read between drawing and presenting, and those still pending when the loop ends are drawn
 * afresh. Failed writes are counted and don't stop the run.
 */
#include "app/window_runner.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "engine/audio/mixer.h"
#include "engine/loop/runtime.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/sound_device.h"
#include "engine/platform/window.h"
#include "engine/render/png_file.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_resolution.h"
#include "engine/view/screen.h"

namespace app {
namespace {

// A frame longer than this (a stall, a debugger) counts as this long.
constexpr double kMaxFrameSeconds = 0.1;

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

bool SaveScreenshot(engine::Renderer& renderer, int width, int height,
                    const ScreenshotRequest& request, double now, bool at_end) {
  // Reading the pixels is inside the try too, so a standard exception from either step becomes a
  // false return.
  try {
    engine::WritePng(request.path, width, height, renderer.ReadPixels(width, height));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ironsink: screenshot: %s\n", e.what());
    return false;
  }
  if (at_end)
    std::printf("ironsink: screenshot %s at %.2f s (the run ended before %.2f s)\n",
                request.path.c_str(), now, request.at);
  else
    std::printf("ironsink: screenshot %s at %.2f s\n", request.path.c_str(), now);
  std::fflush(stdout);
  return true;
}

void WindowRunner::MatchScreen() {
  auto& screen = runtime_.Service<engine::Screen>();
  int w = window_.drawable_width(), h = window_.drawable_height();
  // Returning here keeps the last usable frame_.
  if (w <= 0 || h <= 0) return;  // minimised
  frame_ = engine::MatchScreenToWindow(screen, w, h, window_.safe_area(), frame_rule_);
  if (window_.game_frame() != frame_) window_.SetGameFrame(frame_);
}

int WindowRunner::Run(const WindowLimits& limits) {
  int failed = 0;
  auto& time = runtime_.time();
  engine::Mixer& mixer = runtime_.System<engine::Mixer>();
  engine::FramePacer pacer(time.target_frame_rate());
  engine::SceneResolution scene_resolution(runtime_.project().scene_resolution);
  MatchScreen();
  double last = Now();
  bool first = true;
  for (std::int64_t done = 0; !limits.frames || done < *limits.frames; ++done) {
    engine::WindowEvents ev = window_.Poll(runtime_.input());
    if (ev.quit || runtime_.quit_requested()) break;
    // The sound stops at once when the focus goes, and then follows the game's pause.
    if (sound_ && ev.focus_lost) sound_->SetPaused(true);
    MatchScreen();

    double now = Now();
    // Gets the raw interval, not the clamped one. The first pass is skipped because no frame lies
    // behind it.
    if (!first) scene_resolution.FeedFrame(now - last);
    // The first frame has no predecessor, so it takes the target length, 1/60 s at 60; a later
    // stall of 0.5 s counts as 0.1.
    double dt =
        first ? 1.0 / time.target_frame_rate() : std::clamp(now - last, 0.0, kMaxFrameSeconds);
    first = false;
    last = now;
    // Half a frame of tolerance keeps rounding from dropping the last frame: with a limit of 1 s
    // and dt 0.02, a start at 0.98 runs (1.00 against 1.01) and a start at 1.00 stops.
    if (limits.seconds && time.since_start() + dt > *limits.seconds + dt * 0.5) break;
    if (script_)
      script_->Apply(time.since_start() + dt, runtime_.input(), runtime_.scene(),
                     runtime_.locate_on_screen);
    if (feeder_) feeder_(time.since_start() + dt);
    if (sound_) sound_->Feed(mixer, dt);
    if (before_frame) before_frame(static_cast<float>(dt));
    runtime_.RunFrame(static_cast<float>(dt));
    // Set after the frame, so a pause or resume made during it takes effect at once.
    if (sound_) sound_->SetPaused(runtime_.paused() || !runtime_.input().Focused());

    int w = window_.drawable_width(), h = window_.drawable_height();
    renderer_.SetSceneScale(scene_resolution.Scale(window_.pixel_ratio()));
    renderer_.DrawFrame(w, h, frame_);
    screenshots_.TakeDue(time.since_start(), dt, [&](const ScreenshotRequest& r) {
      // A screenshot is the whole picture at the full resolution.
      if (renderer_.scene_scale() < 1) {
        // The scale stays at 1 for further shots in this pass, so they share one redraw; the next
        // pass sets it again.
        renderer_.SetSceneScale(1);
        renderer_.DrawFrame(w, h, frame_);
      }
      if (!SaveScreenshot(renderer_, w, h, r, time.since_start())) ++failed;
    });
    window_.Present();

    pacer.SetRate(time.target_frame_rate());
    // Within 1 Hz the display does the waiting: 59.94 against a target of 60 skips the sleep, 144
    // doesn't.
    bool display_paces =
        window_.vsync() && std::abs(window_.refresh_rate() - time.target_frame_rate()) <= 1;
    double wait = pacer.WaitAfterFrame(Now());
    if (!display_paces && wait > 0)
      std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  }
  // Draws again for each request, since the loop may have ended before drawing anything.
  screenshots_.TakeRest([&](const ScreenshotRequest& r) {
    int w = window_.drawable_width(), h = window_.drawable_height();
    renderer_.SetSceneScale(1);
    renderer_.DrawFrame(w, h, frame_);
    if (!SaveScreenshot(renderer_, w, h, r, time.since_start(), true)) ++failed;
  });
  return failed;
}

}  // namespace app
