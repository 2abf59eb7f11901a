// A sound under assets/ ("sounds/hit" finds "sounds/hit.ogg" or "sounds/hit.wav"): the decoded
// samples of a WAV file, or an Ogg Vorbis file, which each voice playing it decodes as it sounds
// (engine/audio/vorbis_reader.h). Loading an Ogg clip reads its format and length from its first
// and last pages only; the file is read whole when a voice first mixes it, so a silent run never
// reads or decodes a sound. A clip whose file is still coming (the browser's music, arriving
// after the first frame: engine/assets/later_files.h) has its format and length from the start
// and its file once it has arrived: until then its voices keep their time silently.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Assets;
class ComingFile;

class AudioClip {
 public:
  std::string name;
  int channels = 1;
  int sample_rate = 44100;
  std::size_t frames = 0;
  std::vector<float> samples;  // interleaved, -1 to 1 (a WAV clip; empty for an Ogg one)
  // An Ogg Vorbis clip's file, read on the first VorbisBytes (or its bytes, given at once).
  std::filesystem::path vorbis_file;
  std::shared_ptr<const std::vector<std::uint8_t>> vorbis;
  // The file of `vorbis_file` while it may still be on its way (null: it was there at load).
  std::shared_ptr<const ComingFile> coming;

  // Are the clip's samples or file there to sound? False only while its file is still coming.
  bool ready() const;
  // The clip is asked for now: a file still coming is fetched next.
  void Want() const;

  // An Ogg Vorbis clip, decoded as it sounds: `samples` is empty.
  bool encoded() const { return vorbis != nullptr || !vorbis_file.empty(); }
  // The Ogg Vorbis file's bytes, read on the first call (the main thread's: the mixer's).
  // Throws AssetError naming the clip when the file cannot be read any more.
  std::shared_ptr<const std::vector<std::uint8_t>> VorbisBytes() const;

  // An encoded clip this short is decoded whole when it first sounds and its samples shared by
  // every voice (effects, played often and over each other); a longer one is decoded by each
  // voice as it sounds (music).
  static constexpr double kDecodedWholeUpTo = 8;  // seconds
  bool streams() const { return encoded() && duration() > kDecodedWholeUpTo; }
  // The samples of a clip that does not stream: `samples`, or an encoded clip's, decoded on
  // the first call. Throws AssetError naming the clip when they cannot be decoded.
  const std::vector<float>& Samples() const;

  // Seconds.
  double duration() const {
    return sample_rate > 0 ? static_cast<double>(frames) / sample_rate : 0;
  }
  // The sample of `channel` at `frame` of a WAV clip.
  float At(std::size_t frame, int channel) const {
    return samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
  }

  // Throws AssetError naming the file when it is missing (and not coming) or cannot be decoded.
  static std::shared_ptr<AudioClip> FromAsset(Assets& assets, const std::string& path);
  static std::shared_ptr<AudioClip> FromWav(std::span<const std::uint8_t> bytes,
                                            const std::string& name);
  // Keeps `bytes`; throws AssetError naming `name` when its headers cannot be read.
  static std::shared_ptr<AudioClip> FromOgg(std::vector<std::uint8_t> bytes,
                                            const std::string& name);

 private:
  mutable std::shared_ptr<const std::vector<std::uint8_t>> read_;  // vorbis_file, once read
  mutable std::vector<float> decoded_;                             // Samples() of an Ogg clip
};

}  // namespace engine
