// Reads Ogg Vorbis files (mono or stereo) with the decoder of Debian's libstb-dev: the only file
// that sees it. A short sound is decoded whole (ReadVorbis); a long one stays encoded and is
// decoded as it sounds (VorbisStream), so that a minute of music does not sit in memory as
// samples and a run that never sounds it never decodes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/wav_reader.h"

namespace engine {

struct VorbisInfo {
  int channels = 1;
  int sample_rate = 44100;
  std::size_t frames = 0;
};

// Is `bytes` an Ogg stream (starts with "OggS")?
bool LooksLikeOgg(std::span<const std::uint8_t> bytes);

// The stream's format and length, read from its headers and its last page; decodes nothing.
// Throws AssetError "<name>: cannot read as Ogg Vorbis: <reason>".
VorbisInfo ReadVorbisInfo(std::span<const std::uint8_t> bytes, const std::string& name);

// The format and length of an Ogg Vorbis file from its first page and its last, reading nothing
// else and decoding nothing (a run that never sounds the file pays only this). Throws as
// ReadVorbisInfo does; a fault past the first page shows only when the file is decoded.
VorbisInfo PeekVorbisFile(const std::filesystem::path& file, const std::string& name);

// Every sample of the stream; throws as ReadVorbisInfo does, also for a stream that ends early.
PcmSound ReadVorbis(std::span<const std::uint8_t> bytes, const std::string& name);

// A decoder over encoded bytes it shares, reading forward from any frame.
class VorbisStream {
 public:
  // Throws as ReadVorbisInfo does.
  VorbisStream(std::shared_ptr<const std::vector<std::uint8_t>> bytes, const std::string& name);
  ~VorbisStream();
  VorbisStream(const VorbisStream&) = delete;
  VorbisStream& operator=(const VorbisStream&) = delete;

  const VorbisInfo& info() const { return info_; }
  // The frame the next Read starts at.
  std::size_t position() const { return position_; }
  // Moves to `frame` (clamped to the end). Frame 0 opens the decoder again. Throws AssetError
  // when that fails (the bytes were read once, so only for want of memory).
  void Seek(std::size_t frame);
  // Decodes up to `frames` frames into `out` (interleaved, info().channels a frame); returns how
  // many it wrote: fewer only at the end of the stream.
  std::size_t Read(float* out, std::size_t frames);

 private:
  struct Decoder;
  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
  std::string name_;
  std::unique_ptr<Decoder> decoder_;
  VorbisInfo info_;
  std::size_t position_ = 0;
};

}  // namespace engine
