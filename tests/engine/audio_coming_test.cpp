// Clips whose file is still coming (the browser's music, fetched after the first frame): their
// voices keep the timing of the file's own length while silent and without a word, sound from
// the clip's start once the file has arrived, and ask for it first; the record the site's build
// writes holds what the engine itself reads from each music file of the content.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/asset_error.h"
#include "engine/assets/assets.h"
#include "engine/assets/later_files.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/vorbis_reader.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/project_settings.h"
#include "engine/loop/runtime.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSourceAssets = IRONSINK_SOURCE_ASSETS;

std::vector<std::uint8_t> ReadSource(const std::string& file) {
  std::ifstream in(kSourceAssets / file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path FreshDir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Mixes `frames` frames of `source` at 48 kHz stereo.
std::vector<float> Mix(const engine::AudioSource& source, int frames = 800) {
  std::vector<float> out(static_cast<std::size_t>(frames) * 2, 0);
  source.MixInto(out.data(), frames, 2, 48000);
  return out;
}

bool Silent(const std::vector<float>& mix) {
  for (float s : mix)
    if (s != 0) return false;
  return true;
}

TEST(ComingClip, KeepsItsTimeSilentlyThenSoundsFromItsStartOnceItsFileHasArrived) {
  const std::string file = "sounds/music_park.ogg";
  const fs::path root = FreshDir("ironsink-coming-clip");
  fs::create_directories(root / "sounds");
  const std::vector<std::uint8_t> bytes = ReadSource(file);
  const engine::VorbisInfo info = engine::PeekVorbisFile(kSourceAssets / file, file);

  engine::Runtime runtime(engine::ProjectSettings(), root, nullptr);
  std::vector<std::string> lines;
  runtime.log().AddSink([&](engine::LogLevel, const std::string& line) { lines.push_back(line); });
  engine::LaterFiles later;
  later.Add({file, info.channels, info.sample_rate, info.frames});
  std::vector<std::string> wanted;
  runtime.assets().ExpectLater(later, [&](const std::string& f) { wanted.push_back(f); });

  auto coming = runtime.assets().Load<engine::AudioClip>("sounds/music_park");
  ASSERT_FALSE(coming->ready());
  EXPECT_EQ(coming->duration(), engine::AudioClip::FromOgg(bytes, file)->duration());
  EXPECT_TRUE(wanted.empty());  // loading asks for nothing: only a voice does

  // A: the clip still coming; B: the file's own clip, started together; C: started and stopped
  // before the file arrives; D: the file's own clip started when the file arrives.
  auto here = engine::AudioClip::FromOgg(bytes, file);
  auto make = [&](const char* name, std::shared_ptr<const engine::AudioClip> clip) {
    auto* s = runtime.scene().CreateNode(name)->AddComponent<engine::AudioSource>();
    s->SetClip(std::move(clip));
    s->set_loop(true);
    return s;
  };
  auto* a = make("A", coming);
  auto* b = make("B", here);
  auto* c = make("C", coming);
  auto* d = make("D", here);
  a->Play();
  b->Play();
  c->Play();
  EXPECT_EQ(wanted, std::vector<std::string>{file});  // told once, for two voices

  for (int i = 0; i < 6; ++i) {
    runtime.RunFrame(0.1f);
    EXPECT_TRUE(Silent(Mix(*a))) << "frame " << i;
    EXPECT_TRUE(Silent(Mix(*c)));
    EXPECT_EQ(a->time(), b->time());
    EXPECT_EQ(a->is_playing(), b->is_playing());
    if (i == 2) c->Stop();
  }
  EXPECT_GT(a->time(), 0.4f);
  EXPECT_FALSE(Silent(Mix(*b)));

  // The file arrives whole (written beside, then renamed, as the page does).
  {
    std::ofstream out(root / (file + ".part"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  fs::rename(root / (file + ".part"), root / file);
  d->Play();
  for (int i = 0; i < 4; ++i) {
    const std::vector<float> heard = Mix(*a), from_start = Mix(*d);
    ASSERT_FALSE(Silent(from_start));
    for (std::size_t k = 0; k < heard.size(); ++k)
      ASSERT_NEAR(heard[k], from_start[k], 1e-5f) << "mix " << i << ", sample " << k;
    EXPECT_TRUE(Silent(Mix(*c)));
    EXPECT_FALSE(c->is_playing());
    runtime.RunFrame(0.1f);
    EXPECT_EQ(a->time(), b->time());
  }
  a->Play();  // arrived: nothing more to ask for
  EXPECT_EQ(wanted.size(), 1u);
  EXPECT_TRUE(lines.empty()) << lines.front();
  fs::remove_all(root);
}

TEST(ComingClip, TheRecordNamesItsFilesAndRefusesWhatItCannotUse) {
  const engine::LaterFiles later = engine::LaterFiles::Parse(
      R"({"files": [{"file": "sounds/music_a.ogg", "size": 10, "sha256": "x",
                     "vorbis": {"channels": 2, "sample_rate": 44100, "frames": 3024000}}]})",
      "/later_files.json");
  ASSERT_EQ(later.files().size(), 1u);
  EXPECT_EQ(later.files()[0].frames, 3024000u);
  EXPECT_EQ(later.Find("sounds/music_a"), &later.files()[0]);
  EXPECT_EQ(later.Find("sounds/music_a.ogg"), &later.files()[0]);
  for (const char* other : {"sounds/music", "sounds/music_a.o", "music_a", "sounds/music_a.ogg.x"})
    EXPECT_EQ(later.Find(other), nullptr) << other;

  struct Case {
    const char* text;
    const char* said;
  };
  const Case cases[] = {
      {"[1, 2", "not valid JSON"},
      {R"({"tracks": []})", "needs {\"files\": [...]}"},
      {R"({"files": [{"vorbis": {}}]})", "file 1 has no \"file\" text"},
      {R"({"files": [{"file": "../x.ogg", "vorbis": {}}]})", "must not hold"},
      {R"({"files": [{"file": "x.ogg"}]})", "has no \"vorbis\" format and length"},
      {R"({"files": [{"file": "x.ogg", "vorbis": {"channels": 6, "sample_rate": 1, "frames": 1}}]})",
       "\"channels\" must be a whole number from 1 to 2"},
      {R"({"files": [{"file": "x.ogg", "vorbis": {"channels": 1, "sample_rate": 44100.5, "frames": 1}}]})",
       "\"sample_rate\" must be a whole number"},
      {R"({"files": [{"file": "x.ogg", "vorbis": {"channels": 1, "sample_rate": 8000, "frames": 0}}]})",
       "\"frames\" must be a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      engine::LaterFiles::Parse(c.text, "/later_files.json");
      ADD_FAILURE() << "read without an error";
    } catch (const engine::AssetError& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("/later_files.json: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.said), std::string::npos) << what;
    }
  }
}

// The site's build (scripts/web/music.py) leaves out the clips of the sound content's music
// components and records each one's format and length: the record must hold what the engine
// reads from the file itself, or the browser's voices would keep another length than the
// desktop's.
TEST(ComingClip, TheSiteBuildsRecordOfTheMusicHoldsWhatTheEngineReadsFromEachFile) {
  const fs::path out = FreshDir("ironsink-music-record");
  const fs::path script = kSourceAssets.parent_path() / "scripts" / "web" / "music.py";
  const std::string command = "python3 '" + script.string() + "' '" + kSourceAssets.string() +
                              "' '" + out.string() + "' > '" + (out / "listed").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(out / "later_files.json");
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const engine::LaterFiles later = engine::LaterFiles::Parse(text, "later_files.json");

  // Every music clip of the sound content, and nothing else.
  engine::Runtime runtime(engine::ProjectSettings(), kSourceAssets, nullptr);
  const engine::Json sound =
      engine::ParseJsonText(*runtime.assets().ReadText("templates/sound/sound.json"));
  std::vector<std::string> named;
  std::vector<const engine::Json*> walk{&sound};
  while (!walk.empty()) {
    const engine::Json* at = walk.back();
    walk.pop_back();
    if (at->is_object() && at->value("type", "") == "GameBGM")
      named.push_back((*at)["bgm"].get<std::string>() + ".ogg");
    if (at->is_structured())
      for (auto it = at->rbegin(); it != at->rend(); ++it)
        walk.push_back(&*it);
  }
  ASSERT_FALSE(named.empty());
  std::vector<std::string> recorded;
  for (const engine::LaterFile& f : later.files()) {
    SCOPED_TRACE(f.file);
    recorded.push_back(f.file);
    const engine::VorbisInfo info = engine::PeekVorbisFile(kSourceAssets / f.file, f.file);
    EXPECT_EQ(f.channels, info.channels);
    EXPECT_EQ(f.sample_rate, info.sample_rate);
    EXPECT_EQ(f.frames, info.frames);
    EXPECT_TRUE(fs::exists(out / "later" / f.file));
  }
  std::sort(recorded.begin(), recorded.end());
  std::sort(named.begin(), named.end());
  EXPECT_EQ(recorded, named);
  fs::remove_all(out);
}

}  // namespace
