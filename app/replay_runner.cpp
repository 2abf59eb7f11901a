/*
 * Feeds recorded frames back into the runtime in one loop that reads no clock, so the recording
 * alone sets each step's length. The limits and a quit request are checked before anything of a
 * frame is applied, so a frame that isn't run leaves no trace on the screen or the input. The hook
 * runs last, once the frame is complete.
 */
#include "app/replay_runner.h"

#include "engine/input/input.h"
#include "engine/loop/runtime.h"
#include "engine/view/screen.h"

namespace app {

void ReplayRunner::Run(const HeadlessLimits& limits) {
  auto& screen = runtime_.Service<engine::Screen>();
  engine::Input& input = runtime_.input();
  std::int64_t done = 0;
  for (const ReplayFrame& frame : frames_) {
    if (limits.frames && done >= *limits.frames) break;
    if (runtime_.quit_requested()) break;
    const double dt = frame.dt;
    // Half a frame of slack absorbs rounding in the summed time. With a 1 s limit and a dt of 0.1,
    // a frame ending at 1.04 still runs and one ending at 1.06 doesn't.
    if (limits.seconds && runtime_.time().since_start() + dt > *limits.seconds + dt * 0.5) break;
    // As the window runner matches the window: the size first, then the safe area.
    if (frame.screen &&
        (screen.width() != frame.screen->first || screen.height() != frame.screen->second))
      screen.SetSize(frame.screen->first, frame.screen->second);
    if (frame.safe_area && screen.safe_area() != *frame.safe_area)
      screen.SetSafeArea(*frame.safe_area);
    for (const engine::InputEvent& e : frame.events) {
      switch (e.kind) {
        case engine::InputEvent::Kind::kPointerDown:
          input.FeedPointerDown(e.position);
          break;
        case engine::InputEvent::Kind::kPointerMove:
          input.FeedPointerMove(e.position);
          break;
        case engine::InputEvent::Kind::kPointerUp:
          input.FeedPointerUp();
          break;
        case engine::InputEvent::Kind::kKey:
          input.FeedKey(e.key, e.down);
          break;
        case engine::InputEvent::Kind::kFocus:
          input.FeedFocus(e.down);
          break;
      }
    }
    runtime_.RunFrame(frame.dt);
    ++done;
    if (after_frame) after_frame();
  }
}

}  // namespace app
