// The sound device: the mixer's output played through the platform's default audio output.
// The mixer runs on the main thread only, so the device is fed from there: before each frame
// the runner hands over the frame's time and the device mixes that many samples and queues
// them, keeping a short lead queued. Without a device the game plays silently after one log line.
#pragma once

#include <memory>

namespace engine {

class Log;
class Mixer;

class SoundDevice {
 public:
  static constexpr int kRate = 48000;
  static constexpr int kChannels = 2;

  explicit SoundDevice(Log& log);
  ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  bool is_open() const;
  bool paused() const;
  // Paused, the device plays nothing and takes no samples (the mixer is not asked).
  void SetPaused(bool paused);
  // Mixes `seconds` of the mixer's output and queues it.
  void Feed(const Mixer& mixer, double seconds);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
