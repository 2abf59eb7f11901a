// Ogg Vorbis clips: loading reads the headers only; a voice decodes as it sounds, and what it
// mixes is what the whole decode holds, across mixes that overlap, jump ahead and loop; damaged
// files are refused with the file's name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/asset_error.h"
#include "engine/assets/assets.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/stream_window.h"
#include "engine/audio/vorbis_reader.h"
#include "engine/audio/wav_reader.h"
#include "engine/core/log.h"
#include "engine/core/project_settings.h"
#include "engine/loop/runtime.h"

namespace {

std::vector<std::uint8_t> ReadAsset(const std::string& path) {
  std::ifstream in(std::string(IRONSINK_SOURCE_ASSETS) + "/" + path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(VorbisReader, HeadersGiveTheLengthAndAStreamReadInPiecesEqualsTheWholeDecode) {
  const std::vector<std::uint8_t> bytes = ReadAsset("sounds/capture.ogg");
  ASSERT_FALSE(bytes.empty());
  engine::VorbisInfo info = engine::ReadVorbisInfo(bytes, "capture");
  engine::PcmSound whole = engine::ReadVorbis(bytes, "capture");
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.sample_rate, 44100);
  ASSERT_EQ(whole.frames, info.frames);
  ASSERT_GT(whole.frames, 4096u * 3);  // longer than a few of the window's blocks

  engine::VorbisStream stream(std::make_shared<const std::vector<std::uint8_t>>(bytes), "capture");
  std::vector<float> piece(777);
  std::size_t at = 0;
  while (std::size_t got = stream.Read(piece.data(), piece.size())) {
    for (std::size_t i = 0; i < got; ++i)
      ASSERT_EQ(piece[i], whole.samples[at + i]) << at + i;
    at += got;
  }
  EXPECT_EQ(at, whole.frames);
  // A seek lands on the frame asked for.
  const std::size_t middle = whole.frames / 2 + 123;
  stream.Seek(middle);
  ASSERT_EQ(stream.position(), middle);
  ASSERT_EQ(stream.Read(piece.data(), piece.size()), piece.size());
  for (std::size_t i = 0; i < piece.size(); ++i)
    EXPECT_NEAR(piece[i], whole.samples[middle + i], 1e-4f) << i;
}

TEST(VorbisReader, AClipLoadsFromItsFirstAndLastPagesAsTheDecoderReadsThem) {
  engine::ProjectSettings project;
  engine::Log log;
  log.SetConsole(false);
  engine::Assets assets(IRONSINK_SOURCE_ASSETS, project, log);
  int seen = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(IRONSINK_SOURCE_ASSETS) + "/sounds")) {
    if (entry.path().extension() != ".ogg") continue;
    const std::string path = "sounds/" + entry.path().stem().string();
    SCOPED_TRACE(path);
    auto clip = engine::AudioClip::FromAsset(assets, path);
    EXPECT_TRUE(clip->encoded());
    EXPECT_EQ(clip->vorbis, nullptr);  // not read yet
    engine::VorbisInfo full = engine::ReadVorbisInfo(*clip->VorbisBytes(), path);
    EXPECT_EQ(clip->frames, full.frames);
    EXPECT_EQ(clip->channels, full.channels);
    EXPECT_EQ(clip->sample_rate, full.sample_rate);
    ++seen;
  }
  EXPECT_GE(seen, 8);
  // A first page that is not Vorbis, and a file without its end, are refused at once.
  const std::vector<std::uint8_t> good = ReadAsset("sounds/blow.ogg");
  auto dir = std::filesystem::temp_directory_path() / "ironsink_vorbis_peek";
  std::filesystem::create_directories(dir);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> not_vorbis = good;
  not_vorbis[29] = 'X';  // "vorbis" in the identification header
  std::vector<std::uint8_t> stereo5 = good;
  stereo5[39] = 5;  // channels
  for (const Case& c : {Case{"not Vorbis", not_vorbis}, Case{"five channels", stereo5},
                        Case{"the first page only", {good.begin(), good.begin() + 58}}}) {
    SCOPED_TRACE(c.what);
    auto file = dir / "broken.ogg";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.bytes.data()),
               static_cast<std::streamsize>(c.bytes.size()));
    try {
      engine::PeekVorbisFile(file, "sounds/broken");
      ADD_FAILURE() << "read without an error";
    } catch (const engine::AssetError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("sounds/broken: cannot read as Ogg Vorbis: ", 0), 0u)
          << e.what();
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(VorbisReader, DamagedFilesAreRefusedWithTheFilesName) {
  const std::vector<std::uint8_t> good = ReadAsset("sounds/blow.ogg");
  ASSERT_GT(good.size(), 4000u);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> garbled = good;
  for (std::size_t i = 40; i < 400; ++i)
    garbled[i] = static_cast<std::uint8_t>(i * 7);
  const std::vector<Case> cases = {
      {"empty", {}},
      {"not Ogg", {'R', 'I', 'F', 'F', 0, 0, 0, 0}},
      {"the first page only", {good.begin(), good.begin() + 58}},
      {"damaged headers", garbled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      engine::ReadVorbis(c.bytes, "sounds/broken.ogg");
      ADD_FAILURE() << "read without an error";
    } catch (const engine::AssetError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("sounds/broken.ogg: cannot read as Ogg Vorbis: ", 0),
                0u)
          << e.what();
    }
  }
  // A file cut short reads as far as its last whole page, or is refused: never more frames.
  const std::vector<std::uint8_t> cut(good.begin(), good.begin() + good.size() / 2);
  const engine::PcmSound full = engine::ReadVorbis(good, "blow");
  try {
    const engine::PcmSound half = engine::ReadVorbis(cut, "sounds/cut.ogg");
    EXPECT_LT(half.frames, full.frames);
    EXPECT_GT(half.frames, 0u);
  } catch (const engine::AssetError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("sounds/cut.ogg", 0), 0u) << e.what();
  }
}

// The mix of an Ogg clip equals the mix of the same samples as a WAV clip, over mixes of a
// frame's length that overlap, skip ahead and run past the loop's end: an effect decoded whole,
// and music decoded by the voice as it sounds.
TEST(VorbisReader, AVoiceMixesWhatTheWholeDecodeHoldsAcrossOverlapsJumpsAndTheLoop) {
  for (const char* path : {"sounds/capture.ogg", "sounds/music_park.ogg"}) {
    SCOPED_TRACE(path);
    const std::vector<std::uint8_t> bytes = ReadAsset(path);
    auto encoded = engine::AudioClip::FromOgg(bytes, path);
    ASSERT_TRUE(encoded->encoded());
    EXPECT_TRUE(encoded->samples.empty());  // nothing decoded before it sounds
    engine::PcmSound whole = engine::ReadVorbis(bytes, path);
    auto decoded = std::make_shared<engine::AudioClip>();
    decoded->name = "decoded";
    decoded->channels = whole.channels;
    decoded->sample_rate = whole.sample_rate;
    decoded->frames = whole.frames;
    decoded->samples = whole.samples;

    engine::Runtime runtime(engine::ProjectSettings(), IRONSINK_TEST_DATA, nullptr);
    auto* a = runtime.scene().CreateNode("A")->AddComponent<engine::AudioSource>();
    auto* b = runtime.scene().CreateNode("B")->AddComponent<engine::AudioSource>();
    a->SetClip(encoded);
    b->SetClip(decoded);
    for (auto* s : {a, b}) {
      s->set_loop(true);
      s->Play();
    }
    const double length = encoded->duration();
    // Seconds to move on before each mix of 800 frames (16.7 ms at 48 kHz: resampled): none,
    // a frame's time, less than what was mixed (the next mix overlaps), a third of the clip,
    // and to 8 ms before the end, so that the mix runs on into the loop's start.
    const double before_end = -1;
    const std::vector<double> steps = {0,        1 / 60.0,   1 / 60.0, 0.005,   length / 3,
                                       1 / 60.0, before_end, 1 / 60.0, 1 / 60.0};
    int frame = 100;
    bool crossed = false;
    for (double step : steps) {
      if (step == before_end) step = length - a->time() - 0.008;
      a->Advance(step, frame);
      b->Advance(step, frame);
      ++frame;
      std::vector<float> mix_a(800 * 2, 0), mix_b(800 * 2, 0);
      a->MixInto(mix_a.data(), 800, 2, 48000);
      b->MixInto(mix_b.data(), 800, 2, 48000);
      ASSERT_NEAR(a->time(), b->time(), 1e-9);
      crossed |= a->time() + 800 / 48000.0 > length;
      for (std::size_t i = 0; i < mix_a.size(); ++i)
        ASSERT_NEAR(mix_a[i], mix_b[i], 1e-4f) << "at " << a->time() << " s, sample " << i;
    }
    EXPECT_TRUE(crossed);
  }
}

TEST(VorbisReader, AStreamWindowSeeksOnlyForAJumpBackOrFarAhead) {
  const std::vector<std::uint8_t> bytes = ReadAsset("sounds/music_park.ogg");
  auto clip = engine::AudioClip::FromOgg(bytes, "park");
  EXPECT_EQ(clip->channels, 2);
  EXPECT_GE(clip->duration(), 60.0);
  engine::StreamWindow window(*clip);
  for (std::size_t i = 0; i < 50000; i += 37)
    ASSERT_NE(window.Frame(i), nullptr);
  ASSERT_NE(window.Frame(49000), nullptr);  // a little behind: still held
  EXPECT_EQ(window.seeks(), 1u);            // the first fill only
  ASSERT_NE(window.Frame(90000), nullptr);  // a short jump ahead reads on
  EXPECT_EQ(window.seeks(), 1u);
  ASSERT_NE(window.Frame(10), nullptr);  // the loop's return to the start
  EXPECT_EQ(window.seeks(), 2u);
  ASSERT_NE(window.Frame(clip->frames / 2), nullptr);  // far ahead
  EXPECT_EQ(window.seeks(), 3u);
  EXPECT_EQ(window.Frame(clip->frames), nullptr);  // past the end
}

}  // namespace
