/*
 * Reports readiness to listeners and records service calls to the trace and, if one is set, an
 * analytics file. Initialise either reports at once or leaves a flag that Animate acts on in a
 * later frame. Animate also serves listeners added after readiness, so AddReadyListener itself
 * never calls one.
 */
#include "engine/sdk/publisher_sdk.h"

#include <fstream>
#include <string>

#include "engine/core/json.h"
#include "engine/loop/runtime.h"

namespace engine {

PublisherSdk::PublisherSdk(Runtime& runtime) : runtime_(runtime) {}

PublisherSdk& PublisherSdk::Instance(Runtime& runtime) {
  return runtime.System<PublisherSdk>();
}

PublisherSdk::ListenerId PublisherSdk::AddReadyListener(std::function<void()> listener) {
  ListenerId id = next_id_++;
  listeners_.push_back({id, std::move(listener)});
  if (ready_) late_listeners_pending_ = true;
  return id;
}

void PublisherSdk::RemoveReadyListener(ListenerId id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void PublisherSdk::Initialise() {
  if (initialised_) {
    runtime_.log().Warning("publisher service: initialised twice; the second call is ignored");
    return;
  }
  // Set first, so a listener that calls Initialise again from inside this call only gets the
  // warning.
  initialised_ = true;
  initialise_frame_ = runtime_.time().frame();
  Record("init", nullptr);
  if (ready_inside_initialise_) {
    BecomeReady();
  } else {
    ready_pending_ = true;
  }
}

void PublisherSdk::Animate(float) {
  // Initialised in frame 12, the service still waits if Animate runs in frame 12 and reports from
  // 13 on.
  if (ready_pending_ && runtime_.time().frame() > initialise_frame_) {
    ready_pending_ = false;
    BecomeReady();
  } else if (late_listeners_pending_) {
    CallListeners();
  }
}

void PublisherSdk::BecomeReady() {
  ready_ = true;
  Record("ready", nullptr);
  CallListeners();
}

// Each listener hears the ready report once; one added during the walk waits for the next.
void PublisherSdk::CallListeners() {
  // Cleared before the calls: a listener that adds another sets the flag again, and the next
  // Animate serves it.
  late_listeners_pending_ = false;
  std::vector<Listener> due = std::move(listeners_);
  listeners_.clear();
  for (auto& l : due)
    l.call();
}

void PublisherSdk::LevelStarted(int level) {
  Record("level_started", &level);
}
void PublisherSdk::LevelCompleted(int level) {
  Record("level_completed", &level);
}
void PublisherSdk::LevelFailed(int level) {
  Record("level_failed", &level);
}

void PublisherSdk::Record(std::string_view call, const int* level) {
  OrderedJson fields{{"call", call}};
  // The level comes as a pointer so that stage 0 is still written, while calls without a level
  // pass null.
  if (level) fields["level"] = *level;
  runtime_.TraceEvent("sdk", fields);
  if (analytics_file_.empty() || analytics_failed_) return;
  std::ofstream out(analytics_file_, std::ios::app | std::ios::binary);
  if (!out) {
    // After one failure the file is not tried again; the trace above still gets each call.
    analytics_failed_ = true;
    runtime_.log().Warning("publisher service: cannot append to " + analytics_file_.string() +
                           "; analytics stay off for this run");
    return;
  }
  OrderedJson line{
      {"time", FormatUtcTime(wall_clock_())}, {"t", runtime_.time().since_start()}, {"call", call}};
  if (level) line["level"] = *level;
  out << line.dump() << '\n';
}

}  // namespace engine
