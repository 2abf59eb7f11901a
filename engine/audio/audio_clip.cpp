/*
 * Builds a clip from WAV bytes: FromAsset finds and reads the file, then FromWav has ReadWav
 * decode the bytes and moves the samples into the clip.
 */
#include "engine/audio/audio_clip.h"

#include <fstream>
#include <iterator>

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
  // Locate itself throws for a malformed path; this covers a well-formed one that no file matches.
  if (!file) throw AssetError("no audio clip \"" + path + "\"");
  std::ifstream in(*file, std::ios::binary);
  if (!in) throw AssetError(path + ": cannot be opened");
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  return FromWav(bytes, path);
}

}  // namespace engine
