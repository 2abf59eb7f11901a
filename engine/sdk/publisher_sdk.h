// The publisher's analytics-and-advertising service as the game sees it: one entry object per
// engine, a ready listener, an initialise call and the level notifications (0-based stage
// index). This build keeps it on the machine: every call goes to the trace as `sdk` (`call`,
// and `level` for the level calls) and, when an analytics file is set (windowed runs), is
// appended to it as one JSON line: `time` (ISO 8601, UTC), `t` (game seconds since launch),
// `call` and `level`.
//
// By default the service reports ready on a frame after the one of the initialise call, as a
// real service answering later would; SetReadyInsideInitialise(true) makes it report at once,
// inside the initialise call.
//
//   auto& sdk = engine::PublisherSdk::Instance(runtime());
//   sdk.AddReadyListener([this] { ready_ = true; });
//   sdk.Initialise();
//   sdk.LevelStarted(0);
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/utc_time.h"
#include "engine/loop/frame_system.h"

namespace engine {

class Runtime;

class PublisherSdk : public FrameSystem {
 public:
  static constexpr FramePlace kPlace = FramePlace::kSdk;

  using ListenerId = std::uint64_t;

  explicit PublisherSdk(Runtime& runtime);

  // The entry object of `runtime`, made on first use.
  static PublisherSdk& Instance(Runtime& runtime);

  // Called once when the service is ready. A listener added after that is called on the next
  // frame. Returns an id for RemoveReadyListener.
  ListenerId AddReadyListener(std::function<void()> listener);
  void RemoveReadyListener(ListenerId id);

  // Initialises without custom settings. A second call only logs a warning.
  void Initialise();
  bool initialised() const { return initialised_; }
  bool ready() const { return ready_; }

  void LevelStarted(int level);
  void LevelCompleted(int level);
  void LevelFailed(int level);

  // Report ready inside Initialise instead of on a later frame.
  void SetReadyInsideInitialise(bool inside) { ready_inside_initialise_ = inside; }
  // Appends every call to `file` (JSON lines); empty: no file. The folder must exist.
  void SetAnalyticsFile(std::filesystem::path file) { analytics_file_ = std::move(file); }
  const std::filesystem::path& analytics_file() const { return analytics_file_; }
  // The clock of the analytics lines' "time" (the system clock unless replaced).
  void SetWallClock(WallClock clock) { wall_clock_ = std::move(clock); }

  // Delivers a pending ready report once a later frame has come.
  void Animate(float delta) override;

 private:
  void BecomeReady();
  void CallListeners();
  void Record(std::string_view call, const int* level);

  Runtime& runtime_;
  bool initialised_ = false;
  bool ready_ = false;
  bool ready_inside_initialise_ = false;
  bool ready_pending_ = false;
  bool late_listeners_pending_ = false;
  std::int64_t initialise_frame_ = 0;
  std::filesystem::path analytics_file_;
  bool analytics_failed_ = false;
  WallClock wall_clock_ = SystemWallClock();
  struct Listener {
    ListenerId id;
    std::function<void()> call;
  };
  std::vector<Listener> listeners_;
  ListenerId next_id_ = 1;
};

}  // namespace engine
