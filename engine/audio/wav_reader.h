// Reads RIFF/WAVE files of uncompressed PCM: 8-bit (unsigned) or 16-bit (signed) samples,
// mono or stereo, at any sample rate. Other chunks are skipped.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct PcmSound {
  int channels = 1;
  int sample_rate = 44100;
  int bits = 16;
  std::size_t frames = 0;
  std::vector<float> samples;  // interleaved, -1 to 1
};

// Throws AssetError "<name>: cannot read as WAV: <reason>" for anything it cannot decode.
PcmSound ReadWav(std::span<const std::uint8_t> bytes, const std::string& name);

// A 16-bit PCM WAV file of `samples` (interleaved, -1 to 1); for tests and tools.
std::vector<std::uint8_t> WriteWav(const std::vector<float>& samples, int channels, int sample_rate,
                                   int bits = 16);

}  // namespace engine
