#include "engine/audio/vorbis_reader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>

#include "engine/assets/asset_error.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#if defined(__clang__)
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

// An hour at 48 kHz: a longer claim is a damaged last page, not a game's sound.
constexpr unsigned kMostFrames = 48000u * 3600u;

[[noreturn]] void Fail(const std::string& name, const std::string& reason) {
  throw AssetError(name + ": cannot read as Ogg Vorbis: " + reason);
}

std::string Reason(int error) {
  switch (error) {
    case VORBIS_outofmem:
      return "out of memory";
    case VORBIS_unexpected_eof:
      return "the file ends in the middle of a packet (truncated?)";
    case VORBIS_invalid_setup:
    case VORBIS_invalid_first_page:
      return "the stream's headers are damaged";
    case VORBIS_invalid_stream:
    case VORBIS_invalid_stream_structure_version:
    case VORBIS_missing_capture_pattern:
      return "not an Ogg stream, or a damaged page";
    case VORBIS_continued_packet_flag_invalid:
    case VORBIS_incorrect_stream_serial_number:
      return "a page does not belong to the stream";
    case VORBIS_invalid_api_mixing:
    case VORBIS_feature_not_supported:
      return "a feature this decoder does not read";
    case VORBIS_too_many_channels:
      return "more channels than the decoder takes";
    case VORBIS_file_open_failure:
    case VORBIS_seek_without_length:
    case VORBIS_seek_invalid:
    case VORBIS_seek_failed:
      return "a seek failed";
    case VORBIS_cant_find_last_page:
      return "no last page (truncated?)";
    default:
      return "decoder error " + std::to_string(error);
  }
}

// Opens `bytes` and checks what the game can play: mono or stereo, a sane rate, a length.
stb_vorbis* Open(std::span<const std::uint8_t> bytes, const std::string& name, VorbisInfo& info) {
  if (!LooksLikeOgg(bytes)) Fail(name, "no Ogg header");
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) Fail(name, "larger than 2 GiB");
  int error = 0;
  stb_vorbis* v =
      stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
  if (v == nullptr) Fail(name, Reason(error));
  stb_vorbis_info i = stb_vorbis_get_info(v);
  info.channels = i.channels;
  info.sample_rate = static_cast<int>(i.sample_rate);
  std::string bad;
  if (i.channels < 1 || i.channels > 2)
    bad = std::to_string(i.channels) + " channels (mono or stereo only)";
  else if (i.sample_rate == 0 || i.sample_rate > 384000)
    bad = "sample rate " + std::to_string(i.sample_rate);
  if (bad.empty()) {
    unsigned length = stb_vorbis_stream_length_in_samples(v);
    if (length == 0)
      bad = "no samples, or no last page (truncated?)";
    else if (length > kMostFrames)
      bad = "its last page claims " + std::to_string(length) + " frames, more than an hour";
    info.frames = length;
  }
  if (!bad.empty()) {
    stb_vorbis_close(v);
    Fail(name, bad);
  }
  return v;
}

}  // namespace

bool LooksLikeOgg(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

namespace {

std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// An Ogg page header at `p` with `left` bytes from it: its size up to the packet data, or 0.
std::size_t PageHeader(const std::uint8_t* p, std::size_t left) {
  if (left < 27 || std::memcmp(p, "OggS", 4) != 0 || p[4] != 0) return 0;
  std::size_t header = 27 + static_cast<std::size_t>(p[26]);
  return header <= left ? header : 0;
}

}  // namespace

VorbisInfo PeekVorbisFile(const std::filesystem::path& file, const std::string& name) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) Fail(name, "the file cannot be opened");
  const auto size = static_cast<std::size_t>(in.tellg());
  std::vector<std::uint8_t> head(std::min<std::size_t>(size, 4096));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  std::size_t header = PageHeader(head.data(), head.size());
  if (header == 0) Fail(name, LooksLikeOgg(head) ? "a damaged first page" : "no Ogg header");
  const std::uint8_t* id = head.data() + header;
  if (head.size() < header + 16 || id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0)
    Fail(name, "the first packet is not a Vorbis identification header");
  VorbisInfo info;
  info.channels = id[11];
  const std::uint32_t rate = Le32(id + 12);
  info.sample_rate = static_cast<int>(std::min<std::uint32_t>(rate, 1u << 30));
  if (info.channels < 1 || info.channels > 2)
    Fail(name, std::to_string(info.channels) + " channels (mono or stereo only)");
  if (rate == 0 || rate > 384000) Fail(name, "sample rate " + std::to_string(rate));
  const std::uint32_t serial = Le32(head.data() + 14);

  // The length: the granule position of the stream's last page that ends a packet.
  std::vector<std::uint8_t> tail(std::min<std::size_t>(size, 65536));
  in.seekg(static_cast<std::streamoff>(size - tail.size()));
  in.read(reinterpret_cast<char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
  if (!in) Fail(name, "the file cannot be read");
  for (std::size_t at = tail.size() >= 27 ? tail.size() - 27 + 1 : 0; at-- > 0;) {
    const std::uint8_t* p = tail.data() + at;
    if (PageHeader(p, tail.size() - at) == 0 || Le32(p + 14) != serial) continue;
    std::uint64_t granule = 0;
    for (int i = 7; i >= 0; --i)
      granule = granule << 8 | p[6 + i];
    if (granule == ~std::uint64_t{0}) continue;  // no packet ends on this page
    if (granule == 0) Fail(name, "no samples");
    if (granule > kMostFrames)
      Fail(name, "its last page claims " + std::to_string(granule) + " frames, more than an hour");
    info.frames = static_cast<std::size_t>(granule);
    return info;
  }
  Fail(name, "no last page (truncated?)");
}

VorbisInfo ReadVorbisInfo(std::span<const std::uint8_t> bytes, const std::string& name) {
  VorbisInfo info;
  stb_vorbis_close(Open(bytes, name, info));
  return info;
}

PcmSound ReadVorbis(std::span<const std::uint8_t> bytes, const std::string& name) {
  VorbisInfo info;
  stb_vorbis* v = Open(bytes, name, info);
  PcmSound pcm;
  pcm.channels = info.channels;
  pcm.sample_rate = info.sample_rate;
  pcm.bits = 16;
  const auto channels = static_cast<std::size_t>(info.channels);
  // Grown as frames arrive, so that a last page claiming more than the stream holds costs nothing.
  std::size_t done = 0;
  while (done < info.frames) {
    std::size_t want = std::min<std::size_t>(info.frames - done, 4096);
    pcm.samples.resize((done + want) * channels);
    int got = stb_vorbis_get_samples_float_interleaved(
        v, info.channels, pcm.samples.data() + done * channels, static_cast<int>(want * channels));
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  pcm.samples.resize(done * channels);
  int error = stb_vorbis_get_error(v);
  stb_vorbis_close(v);
  if (done < info.frames) {
    Fail(name, "the stream ends after " + std::to_string(done) + " of its " +
                   std::to_string(info.frames) + " frames" +
                   (error != 0 ? " (" + Reason(error) + ")" : std::string()));
  }
  pcm.frames = info.frames;
  return pcm;
}

struct VorbisStream::Decoder {
  stb_vorbis* v = nullptr;
  ~Decoder() {
    if (v) stb_vorbis_close(v);
  }
};

VorbisStream::VorbisStream(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                           const std::string& name)
    : bytes_(std::move(bytes)), decoder_(std::make_unique<Decoder>()) {
  decoder_->v = Open(*bytes_, name, info_);
}

VorbisStream::~VorbisStream() = default;

void VorbisStream::Seek(std::size_t frame) {
  frame = std::min(frame, info_.frames);
  if (frame == position_) return;
  if (frame == 0) {
    stb_vorbis_seek_start(decoder_->v);
  } else if (!stb_vorbis_seek(decoder_->v, static_cast<unsigned>(frame))) {
    // A failed seek leaves the decoder where it was: read on from the start instead.
    stb_vorbis_seek_start(decoder_->v);
    frame = 0;
  }
  position_ = frame;
}

std::size_t VorbisStream::Read(float* out, std::size_t frames) {
  std::size_t done = 0;
  const auto channels = static_cast<std::size_t>(info_.channels);
  while (done < frames && position_ < info_.frames) {
    std::size_t want = std::min<std::size_t>(frames - done, 4096);
    int got = stb_vorbis_get_samples_float_interleaved(
        decoder_->v, info_.channels, out + done * channels, static_cast<int>(want * channels));
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
    position_ += static_cast<std::size_t>(got);
  }
  return done;
}

}  // namespace engine
