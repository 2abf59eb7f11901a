#include "engine/audio/audio_clip.h"

#include <fstream>

#include "engine/assets/assets.h"
#include "engine/audio/wav_reader.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::FromWav(std::span<const std::uint8_t> bytes,
                                              const std::string& name) {
  PcmSound pcm = ReadWav(bytes, name);
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->channels = pcm.channels;
  clip->sample_rate = pcm.sample_rate;
  clip->frames = pcm.frames;
  clip->samples = std::move(pcm.samples);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromAsset(Assets& assets, const std::string& path) {
  auto file = assets.Locate(path);
  if (!file) throw AssetError("no audio clip \"" + path + "\"");
  std::ifstream in(*file, std::ios::binary | std::ios::ate);
  if (!in) throw AssetError(path + ": cannot be opened");
  // Read in one piece at the file's size (a byte-by-byte copy takes milliseconds on music).
  const std::streamoff size = in.tellg();
  std::vector<std::uint8_t> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
  in.seekg(0);
  if (size < 0 || !in.read(reinterpret_cast<char*>(bytes.data()), size))
    throw AssetError(path + ": cannot be read");
  return FromWav(bytes, path);
}

}  // namespace engine
