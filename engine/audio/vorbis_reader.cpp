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

// The comment header (the stream's second packet), checked before the decoder reads it: the
// decoder trusts its lengths and reads on past the packet's end, and a length near 2^32 made it
// write past what it took. Reads the packet across pages; true when the packet is whole, is a
// comment header, and every length fits in it.
bool CommentHeaderFits(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> packet;
  std::size_t at = 0;
  int page = 0;
  bool done = false;
  while (!done && at + 27 <= bytes.size()) {
    const std::uint8_t* p = bytes.data() + at;
    if (std::memcmp(p, "OggS", 4) != 0) return false;
    const std::size_t segments = p[26];
    if (at + 27 + segments > bytes.size()) return false;
    std::size_t body = at + 27 + segments;
    for (std::size_t k = 0; k < segments && !done; ++k) {
      const std::size_t length = p[27 + k];
      if (body + length > bytes.size()) return false;
      if (page >= 1 && !done) {
        packet.insert(packet.end(), bytes.begin() + static_cast<std::ptrdiff_t>(body),
                      bytes.begin() + static_cast<std::ptrdiff_t>(body + length));
        if (length < 255) done = true;
      }
      body += length;
    }
    at = body;
    ++page;
  }
  if (packet.size() < 7 || packet[0] != 3 || std::memcmp(packet.data() + 1, "vorbis", 6) != 0)
    return false;
  std::size_t pos = 7;
  auto length_at = [&](std::size_t& out) {
    if (pos + 4 > packet.size()) return false;
    const std::uint8_t* q = packet.data() + pos;
    out = static_cast<std::size_t>(q[0]) | static_cast<std::size_t>(q[1]) << 8 |
          static_cast<std::size_t>(q[2]) << 16 | static_cast<std::size_t>(q[3]) << 24;
    pos += 4;
    return true;
  };
  std::size_t vendor = 0, count = 0;
  if (!length_at(vendor) || vendor > packet.size() - pos) return false;
  pos += vendor;
  if (!length_at(count) || count > (packet.size() - pos) / 4) return false;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t length = 0;
    if (!length_at(length) || length > packet.size() - pos) return false;
    pos += length;
  }
  return true;
}

// The memory a decoder works in: every allocation of the decoder comes from it, so that a
// damaged header asking for gigabytes fails as out of memory, and nothing it takes can leak.
constexpr std::size_t kDecoderMemory = 1 << 20;

// Opens `bytes` in `memory` and checks what the game can play: mono or stereo, a sane rate, a
// length.
stb_vorbis* Open(std::span<const std::uint8_t> bytes, const std::string& name, VorbisInfo& info,
                 std::vector<char>& memory) {
  if (!LooksLikeOgg(bytes)) Fail(name, "no Ogg header");
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) Fail(name, "larger than 2 GiB");
  if (!CommentHeaderFits(bytes)) Fail(name, "the comment header's lengths run past its end");
  memory.assign(kDecoderMemory, 0);
  stb_vorbis_alloc alloc{memory.data(), static_cast<int>(memory.size())};
  int error = 0;
  stb_vorbis* v =
      stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, &alloc);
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
  std::vector<char> memory;
  stb_vorbis_close(Open(bytes, name, info, memory));
  return info;
}

PcmSound ReadVorbis(std::span<const std::uint8_t> bytes, const std::string& name) {
  VorbisInfo info;
  std::vector<char> memory;
  stb_vorbis* v = Open(bytes, name, info, memory);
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
  std::vector<char> memory;  // the decoder lives in it
  stb_vorbis* v = nullptr;
  ~Decoder() {
    if (v) stb_vorbis_close(v);
  }
};

VorbisStream::VorbisStream(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                           const std::string& name)
    : bytes_(std::move(bytes)), name_(name), decoder_(std::make_unique<Decoder>()) {
  decoder_->v = Open(*bytes_, name, info_, decoder_->memory);
}

VorbisStream::~VorbisStream() = default;

void VorbisStream::Seek(std::size_t frame) {
  frame = std::min(frame, info_.frames);
  if (frame == position_) return;
  if (frame != 0 && stb_vorbis_seek(decoder_->v, static_cast<unsigned>(frame))) {
    position_ = frame;
    return;
  }
  // Back to the start (asked, or a seek that failed): a decoder opened again, so that the
  // stream reads as it did the first time. The decoder's own return to the start keeps some of
  // its state, and a damaged stream then decodes otherwise.
  VorbisInfo again;
  auto fresh = std::make_unique<Decoder>();
  fresh->v = Open(*bytes_, name_, again, fresh->memory);
  decoder_ = std::move(fresh);
  position_ = 0;
}

std::size_t VorbisStream::Read(float* out, std::size_t frames) {
  std::size_t done = 0;
  const auto channels = static_cast<std::size_t>(info_.channels);
  while (done < frames && position_ < info_.frames) {
    // Never past the length the last page gives, even where a damaged stream decodes on.
    std::size_t want = std::min<std::size_t>({frames - done, info_.frames - position_, 4096});
    int got = stb_vorbis_get_samples_float_interleaved(
        decoder_->v, info_.channels, out + done * channels, static_cast<int>(want * channels));
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
    position_ += static_cast<std::size_t>(got);
  }
  return done;
}

}  // namespace engine
