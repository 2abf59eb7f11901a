// The game's sound node as the scene embeds it: music from the start, every game effect
// found, fades on a won or a lost stage, and the sound switch kept in the preferences store
// across launches, apart from the game's own stored settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/loop/runtime.h"
#include "engine/scene/node.h"
#include "engine/scene/object_template.h"
#include "engine/settings/open_stored_settings.h"
#include "engine/settings/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_system.h"
#include "engine/view/screen.h"
#include "sound/game_bgm.h"
#include "sound/game_se.h"
#include "sound/sound_mute.h"
#include "tests/support/game_process.h"
#include "tests/support/game_project.h"

namespace {

using test_support::GameProject;

// One launch of the game's sound node, optionally with a preferences file.
struct Launch {
  explicit Launch(const std::filesystem::path& preferences = {})
      : runtime(GameProject(), IRONSINK_SOURCE_ASSETS, nullptr) {
    runtime.log().SetConsole(false);
    runtime.log().AddSink([this](engine::LogLevel level, const std::string& line) {
      if (level != engine::LogLevel::kInfo) problems.push_back(line);
    });
    runtime.Service<engine::Screen>().SetSize(1080, 1920);
    runtime.System<engine::UiSystem>();
    if (!preferences.empty())
      runtime.Service<engine::Preferences>().UseStore(
          engine::OpenStoredSettings(preferences, runtime.log()));
    node = engine::ObjectTemplate::FromAsset(runtime.assets(), "templates/sound/sound")
               ->Instantiate(runtime.scene());
    bgm = node->Get<GameBGM>();
    se = node->Get<GameSE>();
    mute = node->Get<SoundMute>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      runtime.RunFrame(0.25f);
  }
  std::string Label() {
    return node->Find("MuteCanvas/SafeArea/btnMute/Text")->Get<engine::TextLabel>()->text();
  }

  engine::Runtime runtime;
  std::vector<std::string> problems;
  engine::Node* node;
  GameBGM* bgm;
  GameSE* se;
  SoundMute* mute;
};

TEST(GameSoundTest, MusicStartsWithTheGameAndEveryGameEffectPlays) {
  Launch game;
  ASSERT_NE(game.bgm, nullptr);
  ASSERT_NE(game.se, nullptr);
  game.Frames(3);
  EXPECT_TRUE(game.bgm->bgmSource->is_playing());
  EXPECT_NE(game.bgm->bgm, nullptr);
  for (const char* name : GameSE::kNames) {
    SCOPED_TRACE(name);
    const SoundSEBase::SeInfo* info = game.se->FindSeInfo(name);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->clip, nullptr);
    EXPECT_GT(info->clip->duration(), 0.05);
    EXPECT_LT(info->clip->duration(), 3.0);
    std::size_t before = game.se->source()->one_shot_count();
    GameSE::PlayFrom(*game.bgm, name);
    EXPECT_EQ(game.se->source()->one_shot_count(), before + 1);
  }
  EXPECT_TRUE(game.problems.empty()) << game.problems.front();
}

TEST(GameSoundTest, AWonStageFadesQuicklyALostOneSlowlyAndTheNextStageBringsMusicBack) {
  struct Case {
    void (*end)(const engine::Component&);
    int frames_to_silence;  // of a quarter second
  };
  for (Case c : {Case{&GameBGM::StageClearFrom, 2}, Case{&GameBGM::StageFailFrom, 12}}) {
    Launch game;
    game.Frames(2 + 20);  // the delay and the whole first fade-in
    ASSERT_EQ(game.bgm->bgm_state, SoundBGMBase::BgmState::Play);
    c.end(*game.se);
    game.Frames(c.frames_to_silence - 1);
    EXPECT_TRUE(game.bgm->bgmSource->is_playing());
    EXPECT_GT(game.bgm->bgmSource->volume(), 0.0f);
    game.Frames(1);
    EXPECT_FALSE(game.bgm->bgmSource->is_playing());

    GameBGM::StageStartFrom(*game.se);
    game.Frames(2);
    EXPECT_TRUE(game.bgm->bgmSource->is_playing());
    // A stage start while the music plays leaves it alone.
    game.Frames(4);
    GameBGM::StageStartFrom(*game.se);
    EXPECT_EQ(game.bgm->bgm_state, SoundBGMBase::BgmState::Play);
  }
}

TEST(GameSoundTest, TheKeyAndTheButtonMuteEverythingAndTheChoiceOutlivesTheGameSettings) {
  std::filesystem::path file = test_support::TempPath("preferences.db");
  std::filesystem::remove(file);
  {
    Launch first(file);
    first.Frames(1);
    EXPECT_FALSE(first.mute->muted());
    EXPECT_EQ(first.Label(), "Sound On");
    first.runtime.input().FeedKey("M", true);
    first.Frames(1);
    EXPECT_TRUE(first.mute->muted());
    EXPECT_EQ(first.runtime.System<engine::Mixer>().master_volume(), 0.0f);
    EXPECT_EQ(first.Label(), "Sound Off");
    first.runtime.input().FeedKey("M", false);
    first.Frames(1);
    EXPECT_TRUE(first.mute->muted());      // held or released, one press is one toggle
    first.runtime.settings().DeleteAll();  // what every game start and won stage does
  }
  {
    Launch second(file);
    EXPECT_TRUE(second.mute->muted());
    EXPECT_EQ(second.runtime.System<engine::Mixer>().master_volume(), 0.0f);
    EXPECT_EQ(second.Label(), "Sound Off");
    second.Frames(1);
    auto* button = second.node->Find("MuteCanvas/SafeArea/btnMute")->Get<engine::Button>();
    ASSERT_TRUE(button->Click());
    EXPECT_FALSE(second.mute->muted());
    EXPECT_EQ(second.runtime.System<engine::Mixer>().master_volume(), 1.0f);
    EXPECT_EQ(second.Label(), "Sound On");
  }
  {
    Launch third(file);
    EXPECT_FALSE(third.mute->muted());
  }
  Launch in_memory;  // no file: nothing carried over from the launches above
  EXPECT_FALSE(in_memory.mute->muted());
  std::filesystem::remove(file);
}

}  // namespace
