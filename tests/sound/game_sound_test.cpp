// The game's sound node as the scene embeds it: a music track for each stage and one for the
// battles, every game effect found, fades on a won or a lost stage, and the sound switch kept
// in the preferences store across launches, apart from the game's own stored settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/audio/audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/core/json_text.h"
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

// The theme of each stage, as the stage controller's content gives them.
std::vector<std::string> StageThemes() {
  const engine::Json doc = engine::ParseJsonText(test_support::ReadFile(
      std::filesystem::path(IRONSINK_SOURCE_ASSETS) / "templates/game/stage_controller.json"));
  for (const engine::Json& c : doc["node"]["components"])
    if (c["type"] == "StageController") return c.value("themes_", std::vector<std::string>{});
  return {};
}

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
    tracks = runtime.scene().FindAll<GameBGM>();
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
  // The track that plays in the hole phase of a stage of `theme`, and the battle's.
  GameBGM* Track(std::string_view theme) const {
    for (GameBGM* t : tracks)
      if (t->PlaysInTheme(theme)) return t;
    return nullptr;
  }
  GameBGM* Battle() const {
    for (GameBGM* t : tracks)
      if (t->battle_) return t;
    return nullptr;
  }
  bool Sounding(const GameBGM* t) const { return t->bgmSource && t->bgmSource->is_playing(); }

  engine::Node* node;
  std::vector<GameBGM*> tracks;
  GameSE* se;
  SoundMute* mute;
};

TEST(GameSoundTest, EveryStageHasAThemeTrackTheBattleItsOwnAndEveryGameEffectPlays) {
  Launch game;
  ASSERT_NE(game.se, nullptr);
  ASSERT_NE(game.Battle(), nullptr);
  // Each stage's theme has a track of its own, named for it (not one for every stage).
  const std::vector<std::string> stage_themes = StageThemes();
  ASSERT_EQ(stage_themes.size(), 10u);
  std::set<const GameBGM*> themes;
  for (std::size_t stage = 0; stage < stage_themes.size(); ++stage) {
    SCOPED_TRACE(stage);
    GameBGM* track = game.Track(stage_themes[stage]);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->theme_, stage_themes[stage]);
    themes.insert(track);
  }
  EXPECT_GE(themes.size(), 3u);
  EXPECT_EQ(game.Track("a theme of no stage"), nullptr);
  for (GameBGM* t : game.tracks) {
    SCOPED_TRACE(t->node().name());
    ASSERT_NE(t->bgm, nullptr);
    EXPECT_EQ(t->bgm->channels, 2);
    EXPECT_EQ(t->bgm->sample_rate, 44100);
    EXPECT_GE(t->bgm->duration(), 60.0);
  }
  game.Frames(3);
  for (GameBGM* t : game.tracks)
    EXPECT_FALSE(game.Sounding(t));  // no music before a stage starts
  for (const char* name : GameSE::kNames) {
    SCOPED_TRACE(name);
    const SoundSEBase::SeInfo* info = game.se->FindSeInfo(name);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->clip, nullptr);
    EXPECT_GT(info->clip->duration(), 0.05);
    EXPECT_LT(info->clip->duration(), 3.0);
    std::size_t before = game.se->source()->one_shot_count();
    GameSE::PlayFrom(*game.se, name);
    EXPECT_EQ(game.se->source()->one_shot_count(), before + 1);
  }
  EXPECT_TRUE(game.problems.empty()) << game.problems.front();
}

TEST(GameSoundTest, AStagesTrackGivesWayToTheBattlesAndTheNextThemeTakesOver) {
  Launch game;
  const std::vector<std::string> stage_themes = StageThemes();
  ASSERT_FALSE(stage_themes.empty());
  const std::string& first_theme = stage_themes[0];
  GameBGM* first = game.Track(first_theme);
  GameBGM* battle = game.Battle();
  GameBGM* other = nullptr;  // the first stage with another theme
  std::string other_theme;
  for (const std::string& theme : stage_themes)
    if (!other && game.Track(theme) != first) {
      other = game.Track(theme);
      other_theme = theme;
    }
  ASSERT_NE(other, nullptr);

  GameBGM::StageStartFrom(*game.se, first_theme);
  game.Frames(2 + 20);  // the delay and the whole first fade-in
  EXPECT_EQ(first->bgm_state, SoundBGMBase::BgmState::Play);
  EXPECT_FALSE(game.Sounding(battle));
  GameBGM::BattleStartFrom(*game.se);
  game.Frames(4);
  EXPECT_FALSE(game.Sounding(first));
  EXPECT_TRUE(game.Sounding(battle));
  GameBGM::StageClearFrom(*game.se);
  game.Frames(4);
  EXPECT_FALSE(game.Sounding(battle));
  // The same theme again picks up where it stopped; another theme starts its own track.
  GameBGM::StageStartFrom(*game.se, other_theme);
  game.Frames(4);
  EXPECT_TRUE(game.Sounding(other));
  EXPECT_FALSE(game.Sounding(first));
  // A theme no track plays in changes nothing.
  GameBGM::StageStartFrom(*game.se, "a theme of no stage");
  game.Frames(1);
  EXPECT_TRUE(game.Sounding(other));
  GameBGM::StageStartFrom(*game.se, first_theme);
  game.Frames(4);
  EXPECT_TRUE(game.Sounding(first));
  EXPECT_FALSE(game.Sounding(other));
  EXPECT_GT(first->bgmSource->time(), 5.0f);  // resumed, not restarted
}

TEST(GameSoundTest, AWonStageFadesQuicklyALostOneSlowlyAndTheNextStageBringsMusicBack) {
  struct Case {
    void (*end)(const engine::Component&);
    int frames_to_silence;  // of a quarter second
  };
  for (Case c : {Case{&GameBGM::StageClearFrom, 2}, Case{&GameBGM::StageFailFrom, 12}}) {
    Launch game;
    GameBGM* bgm = game.Track("street");
    GameBGM::StageStartFrom(*game.se, "street");
    game.Frames(2 + 20);  // the delay and the whole first fade-in
    ASSERT_EQ(bgm->bgm_state, SoundBGMBase::BgmState::Play);
    c.end(*game.se);
    game.Frames(c.frames_to_silence - 1);
    EXPECT_TRUE(bgm->bgmSource->is_playing());
    EXPECT_GT(bgm->bgmSource->volume(), 0.0f);
    game.Frames(1);
    EXPECT_FALSE(bgm->bgmSource->is_playing());

    GameBGM::StageStartFrom(*game.se, "street");
    game.Frames(2);
    EXPECT_TRUE(bgm->bgmSource->is_playing());
    // A stage start while the music plays leaves it alone.
    game.Frames(4);
    GameBGM::StageStartFrom(*game.se, "street");
    EXPECT_EQ(bgm->bgm_state, SoundBGMBase::BgmState::Play);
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
