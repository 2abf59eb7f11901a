// Short vibrations of the device, where it has a vibration motor. The platform's entry point
// gives the sink (UseSink: the browser's vibration on the web); without one, as on the desktop
// and headless, a request does nothing. Whether the player wants them is the game's choice,
// kept in its preferences; this only carries the requests.
//
// Reached as runtime().Service<engine::Haptics>().
#pragma once

#include <memory>

#include "engine/platform/vibration_sink.h"

namespace engine {

class Runtime;

class Haptics {
 public:
  static constexpr int kLongestMilliseconds = 1000;

  explicit Haptics(Runtime&) {}

  // Replaces the sink; null takes it away.
  void UseSink(std::unique_ptr<VibrationSink> sink) { sink_ = std::move(sink); }
  // Whether the platform can vibrate at all.
  bool available() const { return sink_ != nullptr; }
  // One vibration of `milliseconds`, held to 1..kLongestMilliseconds; a request of 0 or less
  // asks for nothing. Without a sink nothing happens.
  void Vibrate(int milliseconds);

 private:
  std::unique_ptr<VibrationSink> sink_;
};

}  // namespace engine
