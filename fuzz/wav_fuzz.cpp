// WAV files: the only refusal is AssetError naming the file; what decodes, decodes again the
// same, with as many samples as frames times channels, each from -1 to 1.
#include <cmath>

#include "engine/assets/asset_error.h"
#include "engine/audio/wav_reader.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  engine::PcmSound sound;
  try {
    sound = engine::ReadWav(bytes, "sounds/fuzz.wav");
  } catch (const engine::AssetError& e) {
    fuzz::Check(std::string(e.what()).rfind("sounds/fuzz.wav", 0) == 0,
                "the refusal does not name the file");
    return 0;
  }
  fuzz::Check(sound.channels >= 1 && sound.sample_rate > 0, "no channels or no sample rate");
  fuzz::Check(sound.samples.size() == sound.frames * static_cast<std::size_t>(sound.channels),
              "samples and frames disagree");
  for (float s : sound.samples)
    fuzz::Check(std::isfinite(s) && s >= -1.0f && s <= 1.0f, "a sample outside -1 to 1");
  const engine::PcmSound again = engine::ReadWav(bytes, "sounds/fuzz.wav");
  fuzz::Check(again.samples == sound.samples && again.frames == sound.frames &&
                  again.channels == sound.channels && again.sample_rate == sound.sample_rate &&
                  again.bits == sound.bits,
              "a file decoded twice differs");
  return 0;
}
