/*
 * Steps the runtime by fixed frames, input first, until a limit, a quit request or `stop_when`
 * ends it.
 */
#include "app/headless_runner.h"

#include "engine/loop/runtime.h"

namespace app {

void HeadlessRunner::Run(const HeadlessLimits& limits) {
  // A frame limit given alone lifts the 60 s default.
  const double seconds = limits.seconds.value_or(limits.frames ? 1e300 : 60.0);
  const std::int64_t frames = limits.frames.value_or(INT64_MAX);
  for (std::int64_t done = 0; done < frames && !runtime_.quit_requested(); ++done) {
    float dt = 1.0f / static_cast<float>(runtime_.time().target_frame_rate());
    double next = runtime_.time().since_start() + dt;
    // Half a frame of slack keeps rounding in the summed time from dropping the last frame.
    if (next > seconds + dt * 0.5) break;
    if (script_) {
      script_->Apply(next, runtime_.input(), runtime_.scene(), runtime_.locate_on_screen);
    }
    if (feeder_) feeder_(next);
    if (before_frame) before_frame(dt);
    runtime_.RunFrame(dt);
    if (after_frame) after_frame();
    if (stop_when && stop_when()) break;
  }
}

}  // namespace app
