// Reading WAV files: the PCM kinds we take, and every way a file can fail to be one.
#include <gtest/gtest.h>

#include <cctype>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/asset_error.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/wav_reader.h"
#include "engine/loop/runtime.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first, as WAV stores its numbers: 0x01020304 becomes 04 03 02 01. The bounds
// are not checked, so the caller must have four bytes at `at`.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(WavReaderTest, ReadsTheKindsItTakes) {
  struct Case {
    int channels, rate, bits;
  };
  // Six samples divide evenly into both layouts, 6 mono frames or 3 stereo ones, and they include
  // both ends of the range.
  const std::vector<float> samples = {0.5f, -0.5f, 0.25f, -1.0f, 0.0f, 1.0f};
  for (Case c : {Case{1, 8000, 16}, Case{2, 44100, 16}, Case{1, 22050, 8}, Case{2, 11025, 8}}) {
    SCOPED_TRACE(std::to_string(c.channels) + " channels, " + std::to_string(c.bits) + " bits");
    engine::PcmSound s =
        engine::ReadWav(engine::WriteWav(samples, c.channels, c.rate, c.bits), "t.wav");
    EXPECT_EQ(s.channels, c.channels);
    EXPECT_EQ(s.sample_rate, c.rate);
    EXPECT_EQ(s.frames, samples.size() / c.channels);
    ASSERT_EQ(s.samples.size(), samples.size());
    // Two steps of the sample size: a step is 1/128 in 8 bits and 1/32768 in 16 bits. Rounding on
    // the way out and back stays within that.
    float tolerance = c.bits == 8 ? 1.0f / 64 : 1.0f / 16384;
    for (std::size_t i = 0; i < samples.size(); ++i)
      EXPECT_NEAR(s.samples[i], samples[i], tolerance) << i;
  }
}

TEST(WavReaderTest, SkipsOtherChunksWithTheirPaddingAndDropsAPartFrame) {
  Bytes wav = engine::WriteWav({0.5f, 0.5f, 0.5f, 0.5f}, 2, 8000);
  // An odd-sized chunk (padded to even) between the format and the data.
  Bytes list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  // Byte 36 is where the data chunk starts: 12 bytes of RIFF header, then the format chunk with 8
  // bytes of header and 16 of content.
  wav.insert(wav.begin() + 36, list.begin(), list.end());
  // One byte more data than whole frames.
  wav.push_back(0x7f);
  // The 12 inserted bytes move the data chunk to 48 and its size field to 52. The size goes from 8
  // to 9 to take in the extra byte; at 4 bytes a frame that is 2 frames and one byte to drop.
  Put32(wav, 36 + list.size() + 4, 9);
  // The RIFF size counts what follows its own 8 bytes, so it is set last, when the file has its
  // final length.
  Put32(wav, 4, static_cast<std::uint32_t>(wav.size() - 8));
  engine::PcmSound s = engine::ReadWav(wav, "t.wav");
  EXPECT_EQ(s.frames, 2u);
  // Index 3 is the right channel of the second frame. A reader that missed the padding byte would
  // lose its place before reaching it.
  EXPECT_NEAR(s.samples[3], 0.5f, 1e-3f);
}

// The bytes come from a plain function pointer, so the lambdas below cannot capture anything, and
// each test builds its own file. The reason is compared whole, not searched for.
struct BadWav {
  const char* what;
  Bytes (*make)();
  const char* reason;
};

// A 44-byte header and 8 bytes of 16-bit mono data. The cases below spoil it at fixed offsets: 16
// format chunk size, 20 format kind, 22 channels, 24 rate, 34 bits, 36 data chunk.
Bytes Good() {
  return engine::WriteWav({0.1f, 0.2f, 0.3f, 0.4f}, 1, 8000);
}

void PrintTo(const BadWav& c, std::ostream* os) {
  *os << c.what;
}

class BadWavTest : public ::testing::TestWithParam<BadWav> {};

TEST_P(BadWavTest, FailsWithAMessageNamingTheFile) {
  const BadWav& c = GetParam();
  try {
    engine::ReadWav(c.make(), "sounds/x.wav");
    FAIL() << "read";
  } catch (const engine::AssetError& e) {
    // The name handed to ReadWav() has to lead the message, so a failed load tells which file to
    // look at.
    EXPECT_EQ(std::string(e.what()), std::string("sounds/x.wav: cannot read as WAV: ") + c.reason);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadWavTest,
    ::testing::Values(BadWav{"empty", [] { return Bytes{}; }, "no RIFF/WAVE header"},
                      BadWav{"text",
                             [] {
                               // 40 bytes are enough to hold a RIFF header, so it is the content
                               // that gets refused and not the length.
                               Bytes b(40, 'x');
                               return b;
                             },
                             "no RIFF/WAVE header"},
                      BadWav{"header only",
                             [] {
                               Bytes b = Good();
                               // Keeps the 12 bytes up to "WAVE". The RIFF size field still gives
                               // the old length, yet the message has to be about the chunk that is
                               // absent.
                               b.erase(b.begin() + 12, b.end());
                               return b;
                             },
                             "no format chunk"},
                      BadWav{"cut in the data",
                             [] {
                               Bytes b = Good();
                               // The data chunk still claims 8 bytes while 5 are left.
                               b.erase(b.end() - 3, b.end());
                               return b;
                             },
                             "the \"data\" chunk runs past the end of the file (truncated?)"},
                      BadWav{"huge chunk size",
                             [] {
                               Bytes b = Good();
                               // Added to the content's offset of 20 in 32 bits, this size would
                               // wrap round to 4 and look as if it fitted, so the bounds check has
                               // to hold against overflow.
                               Put32(b, 16, 0xFFFFFFF0u);
                               return b;
                             },
                             "the \"fmt \" chunk runs past the end of the file (truncated?)"},
                      BadWav{"float samples",
                             [] {
                               Bytes b = Good();
                               // Format 3 is floating-point samples; the plain PCM files are
                               // format 1.
                               b[20] = 3;
                               return b;
                             },
                             "not uncompressed PCM (format 3)"},
                      BadWav{"three channels",
                             [] {
                               Bytes b = Good();
                               b[22] = 3;
                               return b;
                             },
                             "3 channels (mono or stereo only)"},
                      BadWav{"24-bit",
                             [] {
                               Bytes b = Good();
                               // The byte rate and frame size fields keep their 16-bit values, so
                               // the bit depth has to be what is reported.
                               b[34] = 24;
                               return b;
                             },
                             "24-bit samples (8 or 16 only)"},
                      BadWav{"rate 0",
                             [] {
                               Bytes b = Good();
                               Put32(b, 24, 0);
                               return b;
                             },
                             "sample rate 0"},
                      BadWav{"short format",
                             [] {
                               Bytes b = Good();
                               // The chunk still lies inside the file and passes the bounds check,
                               // but 8 bytes end before the bit depth field.
                               Put32(b, 16, 8);
                               return b;
                             },
                             "the format chunk is too short"},
                      BadWav{"data first",
                             [] {
                               Bytes b = Good();
                               // Renames the format chunk, so the first chunk the reader meets
                               // claims to be data while the layout of its samples is unknown.
                               std::memcpy(b.data() + 12, "data", 4);
                               return b;
                             },
                             "the data chunk comes before the format chunk"},
                      BadWav{"no data",
                             [] {
                               Bytes b = Good();
                               b.erase(b.begin() + 36, b.end());
                               // 36 bytes are left, so the RIFF size is 36 - 8 = 28 and agrees
                               // with the shortened file.
                               Put32(b, 4, 28);
                               return b;
                             },
                             "no data chunk"}),
    [](const ::testing::TestParamInfo<BadWav>& info) {
      // "cut in the data" -> "CutInTheData"
      std::string name;
      // True at the start and after any character that is not a letter or digit. Those characters
      // are dropped, as test names cannot hold spaces or dashes: "24-bit" becomes "24Bit".
      bool up = true;
      for (const char* c = info.param.what; *c; ++c) {
        // The cast matters because std::isalnum and std::toupper are undefined for negative char
        // values.
        if (!std::isalnum(static_cast<unsigned char>(*c))) {
          up = true;
        } else {
          name += up ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
          up = false;
        }
      }
      return name;
    });

TEST(WavReaderTest, EveryCutOfAGoodFileFailsCleanly) {
  Bytes good = engine::WriteWav({0.1f, -0.2f, 0.3f, -0.4f, 0.5f}, 1, 8000);
  // The file has 44 + 10 = 54 bytes, so n runs from 0 to 53 and leaves out the complete file,
  // which would read well.
  for (std::size_t n = 0; n < good.size(); ++n) {
    Bytes cut(good.begin(), good.begin() + static_cast<long>(n));
    EXPECT_THROW(engine::ReadWav(cut, "cut.wav"), engine::AssetError) << n << " bytes";
  }
  // Noise in every header byte either reads or fails cleanly.
  for (std::size_t at = 0; at < 44; ++at) {
    for (std::uint8_t v : {0x00, 0x7f, 0xff}) {
      // A fresh copy for each value, so one header byte at a time differs from the good file.
      Bytes b = good;
      b[at] = v;
      try {
        engine::PcmSound s = engine::ReadWav(b, "noisy.wav");
        // A spoilt header that still reads must give a sample count that fits its frames and
        // channels. Any exception other than AssetError leaves the test and fails it.
        EXPECT_EQ(s.samples.size(), s.frames * static_cast<std::size_t>(s.channels));
      } catch (const engine::AssetError&) {
      }
    }
  }
}

TEST(AudioClipTest, LoadsAWavAssetAndNamesAFileThatIsNotOne) {
  engine::Runtime runtime(engine::ProjectSettings(), IRONSINK_TEST_DATA, nullptr);
  auto clip = runtime.assets().Load<engine::AudioClip>("sounds/beep");
  EXPECT_EQ(clip->sample_rate, 8000);
  // 2000 frames at 8000 a second give the 0.25 s checked next.
  EXPECT_EQ(clip->frames, 2000u);
  EXPECT_DOUBLE_EQ(clip->duration(), 0.25);
  EXPECT_NEAR(clip->At(10, 0), 0.5f, 1e-4f);
  try {
    runtime.assets().Load<engine::AudioClip>("sounds/garbage");
    FAIL() << "loaded";
  } catch (const engine::AssetError& e) {
    // The message carries the asset name as it was asked for, without a file extension.
    EXPECT_EQ(std::string(e.what()), "sounds/garbage: cannot read as WAV: no RIFF/WAVE header");
  }
  EXPECT_THROW(runtime.assets().Load<engine::AudioClip>("sounds/absent"), engine::AssetError);
}

}  // namespace
