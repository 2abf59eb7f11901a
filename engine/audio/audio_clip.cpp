/*
 * Builds clips from WAV bytes, Ogg Vorbis bytes or an asset path, and hands out their samples. A
 * WAV clip holds its samples from the start, while an Ogg clip found by path begins with its
 * format and length only. VorbisBytes and Samples then fill mutable caches on first use, without a
 * lock, so calls to them must not overlap on several threads.
 */
#include "engine/audio/audio_clip.h"

#include <cstring>
#include <fstream>

#include "engine/assets/assets.h"
#include "engine/assets/coming_file.h"
#include "engine/audio/vorbis_reader.h"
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

std::shared_ptr<AudioClip> AudioClip::FromOgg(std::vector<std::uint8_t> bytes,
                                              const std::string& name) {
  VorbisInfo info = ReadVorbisInfo(bytes, name);
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->channels = info.channels;
  clip->sample_rate = info.sample_rate;
  clip->frames = info.frames;
  clip->vorbis = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  return clip;
}

bool AudioClip::ready() const {
  return !coming || coming->Arrived();
}

void AudioClip::Want() const {
  if (coming) coming->Want();
}

std::shared_ptr<const std::vector<std::uint8_t>> AudioClip::VorbisBytes() const {
  if (vorbis) return vorbis;
  // While the file is still coming the open fails and this throws, so ask ready() first. A failed
  // open leaves `read_` null, and the next call tries again.
  if (!read_ && !vorbis_file.empty()) {
    std::ifstream in(vorbis_file, std::ios::binary);
    if (!in) throw AssetError(name + ": cannot be opened any more");
    read_ = std::make_shared<const std::vector<std::uint8_t>>((std::istreambuf_iterator<char>(in)),
                                                              std::istreambuf_iterator<char>());
  }
  return read_;
}

const std::vector<float>& AudioClip::Samples() const {
  if (!encoded() || !decoded_.empty()) return encoded() ? decoded_ : samples;
  PcmSound pcm = ReadVorbis(*VorbisBytes(), name);
  // The mixer bounds its index by `frames` and `channels`, so samples of another size could be
  // read past their end. The check comes before the cache is filled, so a mismatch is never kept.
  if (pcm.frames != frames || pcm.channels != channels)
    throw AssetError(name + ": its decoded length or channels differ from its headers'");
  decoded_ = std::move(pcm.samples);
  return decoded_;
}

std::shared_ptr<AudioClip> AudioClip::FromAsset(Assets& assets, const std::string& path) {
  auto file = assets.Locate(path);
  if (!file) {
    auto coming = assets.Coming(path);
    if (!coming) throw AssetError("no audio clip \"" + path + "\"");
    auto clip = std::make_shared<AudioClip>();
    clip->name = path;
    clip->channels = coming->record().channels;
    clip->sample_rate = coming->record().sample_rate;
    clip->frames = coming->record().frames;
    // Set before the file exists: encoded() and streams() go by it, and VorbisBytes opens it after
    // the arrival.
    clip->vorbis_file = coming->path();
    clip->coming = std::move(coming);
    return clip;
  }
  // Opened at its end, so that tellg gives the size.
  std::ifstream in(*file, std::ios::binary | std::ios::ate);
  if (!in) throw AssetError(path + ": cannot be opened");
  const std::streamoff size = in.tellg();
  in.seekg(0);
  char magic[4] = {};
  // The content decides the kind, not the file's ending: an Ogg page begins with "OggS". Anything
  // else, even a file under 4 bytes, goes to the WAV reader.
  if (size >= 4 && in.read(magic, 4) && std::memcmp(magic, "OggS", 4) == 0) {
    VorbisInfo info = PeekVorbisFile(*file, path);
    auto clip = std::make_shared<AudioClip>();
    clip->name = path;
    clip->channels = info.channels;
    clip->sample_rate = info.sample_rate;
    clip->frames = info.frames;
    clip->vorbis_file = *file;
    return clip;
  }
  // Read in one piece at the file's size (a byte-by-byte copy takes milliseconds).
  in.clear();
  // The test above may have read the first 4 bytes, so start over.
  in.seekg(0);
  std::vector<std::uint8_t> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
  if (size < 0 || !in.read(reinterpret_cast<char*>(bytes.data()), size))
    throw AssetError(path + ": cannot be read");
  return FromWav(bytes, path);
}

}  // namespace engine
