// A sound: decoded PCM samples of a WAV file under assets/ ("sounds/hit" finds
// "sounds/hit.wav").
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Assets;

class AudioClip {
 public:
  std::string name;
  int channels = 1;
  int sample_rate = 44100;
  std::size_t frames = 0;
  std::vector<float> samples;  // interleaved, -1 to 1

  // Seconds.
  double duration() const {
    return sample_rate > 0 ? static_cast<double>(frames) / sample_rate : 0;
  }
  // The sample of `channel` at `frame`.
  float At(std::size_t frame, int channel) const {
    return samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
  }

  // Throws AssetError naming the file when it is missing or cannot be decoded.
  static std::shared_ptr<AudioClip> FromAsset(Assets& assets, const std::string& path);
  static std::shared_ptr<AudioClip> FromWav(std::span<const std::uint8_t> bytes,
                                            const std::string& name);
};

}  // namespace engine
