// The audio frame system: moves every enabled audio source on by the frame time, and mixes
// what they sound into a buffer of float samples for the sound device. The device side calls
// Mix on the main thread with the frames of the coming frame, before the sources move on.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/loop/frame_system.h"

namespace engine {

class AudioSource;
class Runtime;

class Mixer : public FrameSystem {
 public:
  static constexpr FramePlace kPlace = FramePlace::kAudio;

  explicit Mixer(Runtime& runtime) : runtime_(&runtime) {}

  void Add(AudioSource* source);
  void Remove(AudioSource* source);
  std::size_t size() const { return sources_.size(); }

  float master_volume() const { return master_volume_; }
  void set_master_volume(float volume);

  void Animate(float delta) override;

  // Fills `out` (`frames` × `channels` floats, interleaved) with the sum of every enabled
  // source at `rate` samples a second, times the master volume, clamped to -1..1.
  void Mix(float* out, int frames, int channels, int rate) const;

 private:
  Runtime* runtime_;
  std::vector<AudioSource*> sources_;
  float master_volume_ = 1;
};

}  // namespace engine
