/*
 * Converts between WAV bytes and interleaved float samples. The reader walks the chunks from
 * offset 12, takes the sample layout from the format chunk, and returns as soon as it has decoded
 * the first data chunk, so the format must come first. The writer emits a fixed 44-byte header,
 * then the samples. Both build their numbers byte by byte in little-endian order, so the host's
 * byte order does not matter.
 */
#include "engine/audio/wav_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/asset_error.h"

namespace engine {

namespace {

std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

PcmSound ReadWav(std::span<const std::uint8_t> bytes, const std::string& name) {
  // Always throws, so each check below ends the read and later lines may rely on what it tested.
  auto fail = [&](const std::string& reason) -> void {
    throw AssetError(name + ": cannot read as WAV: " + reason);
  };
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    fail("no RIFF/WAVE header");
  const std::size_t size = bytes.size();
  std::size_t at = 12;
  bool have_format = false;
  PcmSound sound;
  int block = 0;
  while (at + 8 <= size) {
    const std::uint8_t* chunk = bytes.data() + at;
    std::uint32_t length = U32(chunk + 4);
    std::size_t body = at + 8;
    // The loop condition keeps body within size, so this subtraction cannot wrap, whereas body +
    // length could where size_t is 32 bits.
    if (length > size - body) {
      fail("the \"" + std::string(reinterpret_cast<const char*>(chunk), 4) +
           "\" chunk runs past the end of the file (truncated?)");
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (length < 16) fail("the format chunk is too short");
      const std::uint8_t* f = bytes.data() + body;
      std::uint16_t format = U16(f);
      // The extensible form keeps the real format code in the first two bytes of its sub-format
      // field, at offset 24, hence the minimum of 26 bytes.
      if (format == kFormatExtensible && length >= 26) format = U16(f + 24);
      if (format != kFormatPcm)
        fail("not uncompressed PCM (format " + std::to_string(format) + ")");
      sound.channels = U16(f + 2);
      // A stored rate of 2^31 or more turns negative here and is caught by the range check below.
      sound.sample_rate = static_cast<int>(U32(f + 4));
      sound.bits = U16(f + 14);
      if (sound.channels < 1 || sound.channels > 2)
        fail(std::to_string(sound.channels) + " channels (mono or stereo only)");
      if (sound.sample_rate <= 0 || sound.sample_rate > 384000)
        fail("sample rate " + std::to_string(sound.sample_rate));
      if (sound.bits != 8 && sound.bits != 16)
        fail(std::to_string(sound.bits) + "-bit samples (8 or 16 only)");
      // Bytes in one frame: 16-bit stereo gives 2 * 16 / 8 = 4. The checks above keep it from
      // being zero, which the division in the data branch needs.
      block = sound.channels * sound.bits / 8;
      have_format = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!have_format) fail("the data chunk comes before the format chunk");
      // A last part-frame is dropped.
      sound.frames = length / static_cast<std::size_t>(block);
      // Ten data bytes of 16-bit stereo give 2 frames and so 4 samples; the last 2 bytes are not
      // read.
      std::size_t count = sound.frames * static_cast<std::size_t>(sound.channels);
      sound.samples.resize(count);
      const std::uint8_t* d = bytes.data() + body;
      if (sound.bits == 8) {
        // Unsigned bytes are centred on 128: 0 becomes -1, 128 becomes 0 and 255 becomes
        // 0.9921875.
        for (std::size_t i = 0; i < count; ++i)
          sound.samples[i] = (static_cast<int>(d[i]) - 128) / 128.0f;
      } else {
        for (std::size_t i = 0; i < count; ++i)
          sound.samples[i] = static_cast<std::int16_t>(U16(d + 2 * i)) / 32768.0f;
      }
      return sound;
    }
    // A 5-byte chunk with its body at 20 puts the next header at 26. If the file ends without the
    // padding byte, the offset lands past the end and the loop stops.
    at = body + length + (length & 1);  // chunks are padded to an even length
  }
  fail(have_format ? "no data chunk" : "no format chunk");
  return sound;
}

std::vector<std::uint8_t> WriteWav(const std::vector<float>& samples, int channels, int sample_rate,
                                   int bits) {
  std::vector<std::uint8_t> out;
  std::uint32_t bytes_per = static_cast<std::uint32_t>(bits / 8);
  std::uint32_t data = static_cast<std::uint32_t>(samples.size()) * bytes_per;
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own 8-byte chunk header, so 36 of the 44 header bytes count, plus
  // the data and its padding: 100 samples at 16 bits give 236.
  PutU32(out, 36 + data + (data & 1));
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutU32(out, 16);
  PutU16(out, kFormatPcm);
  PutU16(out, static_cast<std::uint16_t>(channels));
  PutU32(out, static_cast<std::uint32_t>(sample_rate));
  PutU32(out, static_cast<std::uint32_t>(sample_rate * channels) * bytes_per);
  PutU16(out, static_cast<std::uint16_t>(channels * static_cast<int>(bytes_per)));
  PutU16(out, static_cast<std::uint16_t>(bits));
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  PutU32(out, data);
  for (float s : samples) {
    float c = std::clamp(s, -1.0f, 1.0f);
    if (bits == 8) {
      // Maps -1, 0 and 1 to 1, 128 and 255, so byte 0 is never written for a clamped sample.
      out.push_back(static_cast<std::uint8_t>(std::lround(c * 127.0f) + 128));
    } else {
      // Scaling by 32767 keeps +1 inside the signed 16-bit range; 32768 would not fit.
      PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0f))));
    }
  }
  // The padding byte is counted in the RIFF size but not in the data chunk's own length.
  if (data & 1) out.push_back(0);
  return out;
}

}  // namespace engine
