// The effects player: lookup by exact name (first entry wins, a miss is logged), overlapping
// plays on one shared source, stopping and forbidding, and the list as content.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/scene/object_template.h"
#include "sound/game_se.h"
#include "sound/sound_se_base.h"
#include "tests/sound/sound_fixture.h"

namespace {

class SoundSeTest : public sound_test::SoundFixture {
 protected:
  SoundSeTest() {
    se_ = runtime_.scene().CreateNode("Effects")->AddComponent<SoundSEBase>();
    // Two entries share the name "hit" but differ in volume, 0.3 against 0.6, so a test can tell
    // from the volume which one was played.
    se_->se_list = {{"hit", 0.3f, sound_test::Tone(1, "hit")},
                    {"jump", 0.9f, sound_test::Tone(1, "jump")},
                    {"hit", 0.6f, sound_test::Tone(1, "hit2")}};
    // The list is filled before the first frame runs, and the tests use the source after it.
    Frames(1);
  }
  engine::AudioSource& source() { return *se_->source(); }

  SoundSEBase* se_;
};

TEST_F(SoundSeTest, LookupIsExactAndTheFirstOfTwoEqualNamesWins) {
  ASSERT_NE(se_->FindSeInfo("hit"), nullptr);
  // Comparing addresses shows that the lookup returns the entry inside se_list, not a copy of it.
  EXPECT_EQ(se_->FindSeInfo("hit"), &se_->se_list[0]);
  EXPECT_EQ(se_->FindSeInfo("jump"), &se_->se_list[1]);
  EXPECT_EQ(se_->FindSeInfo("Hit"), nullptr);
  EXPECT_EQ(se_->FindSeInfo("hit "), nullptr);
  EXPECT_EQ(se_->FindSeInfo(""), nullptr);

  se_->PlaySE("hit");
  EXPECT_EQ(source().one_shot_count(), 1u);
  // 0.3 is the volume of the first "hit"; the second would give 0.6.
  EXPECT_FLOAT_EQ(source().volume(), 0.3f);
}

TEST_F(SoundSeTest, AMissingNameIsLoggedAndPlaysNothing) {
  se_->PlaySE("explosion");
  EXPECT_EQ(source().one_shot_count(), 0u);
  // The whole log is compared, so the miss must give exactly one line and nothing else may have
  // been logged.
  EXPECT_EQ(LogLines(), std::vector<std::string>{"================ SE NOT FOUND [explosion]"});
}

TEST_F(SoundSeTest, EffectsOverlapAndTheLastOneSetsTheSharedVolume) {
  se_->PlaySE("hit");
  // Half a second passes, so "hit" has 0.5 s of its 1 s left when "jump" starts.
  Frames(2);
  se_->PlaySE("jump");
  EXPECT_EQ(source().one_shot_count(), 2u);
  // There is one volume for the source, so "jump" at 0.9 also changes the "hit" that is still
  // sounding.
  EXPECT_FLOAT_EQ(source().volume(), 0.9f);
  // Three more frames bring "hit" to 1.25 s and "jump" to 0.75 s. The next frame takes "jump" to
  // exactly 1 s, which already counts as ended.
  Frames(3);  // the first has ended (1 s), the second sounds on
  EXPECT_EQ(source().one_shot_count(), 1u);
  Frames(1);
  EXPECT_EQ(source().one_shot_count(), 0u);
}

TEST_F(SoundSeTest, StopSilencesEverythingAndForbiddingStopsAndBlocksPlays) {
  se_->PlaySE("hit");
  se_->PlaySE("jump");
  se_->StopSE();
  EXPECT_FALSE(source().is_playing());
  EXPECT_EQ(source().one_shot_count(), 0u);

  // Something must be sounding here, so that the zero count after forbidding shows a stop and not
  // just silence.
  se_->PlaySE("jump");
  se_->SetEnableSe(false);
  EXPECT_EQ(source().one_shot_count(), 0u);
  se_->PlaySE("jump");
  se_->PlaySE("nothing-by-this-name");
  EXPECT_EQ(source().one_shot_count(), 0u);
  EXPECT_TRUE(LogLines().empty());  // forbidden: not even looked up

  se_->SetEnableSe(true);
  // Allowing effects again brings back nothing that was stopped or refused; the count of one is
  // this play alone.
  se_->PlaySE("jump");
  EXPECT_EQ(source().one_shot_count(), 1u);
}

TEST_F(SoundSeTest, TheListReadsFromContentAndABadEntryNamesItsField) {
  auto tmpl = engine::ObjectTemplate::FromText(runtime_.assets(), R"({"node": {"name": "S",
      "components": [{"type": "SoundSEBase", "se_list": [
        {"name": "capture", "vol": 0.5, "clip": "sounds/capture"}, {"name": "quiet"}]}]}})",
                                               "good.json");
  engine::Node* node = tmpl->Instantiate(runtime_.scene());
  auto* se = node->Get<SoundSEBase>();
  ASSERT_EQ(se->se_list.size(), 2u);
  EXPECT_EQ(se->se_list[0].name, "capture");
  EXPECT_FLOAT_EQ(se->se_list[0].vol, 0.5f);
  ASSERT_NE(se->se_list[0].clip, nullptr);
  EXPECT_GT(se->se_list[0].clip->duration(), 0.05);
  // The second entry gives a name alone, so it shows the defaults: full volume and no clip.
  EXPECT_FLOAT_EQ(se->se_list[1].vol, 1.0f);
  EXPECT_EQ(se->se_list[1].clip, nullptr);

  // Each row pairs a faulty list with a text the error must contain: an unknown field, a missing
  // name, a clip that does not exist, and an item that is not an object, named by its index.
  const char* bad[][2] = {
      {R"([{"name": "a", "volume": 1}])", "volume"},
      {R"([{"vol": 1}])", "name"},
      {R"([{"name": "a", "clip": "sounds/no_such_sound"}])", "no_such_sound"},
      {R"(["capture"])", "item 0"},
  };
  for (auto& [list, expected] : bad) {
    SCOPED_TRACE(list);
    std::string text = std::string(R"({"node": {"name": "S", "components": [{"type": "SoundSEBase",
        "se_list": )") +
                       list + "}]}}";
    try {
      // Reading and instantiating share one try block, so the error may come from either step.
      engine::ObjectTemplate::FromText(runtime_.assets(), text, "bad.json")
          ->Instantiate(runtime_.scene());
      ADD_FAILURE() << "accepted";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
      // Besides the faulty part, the message must name the component field the list belongs to.
      EXPECT_NE(std::string(e.what()).find("se_list"), std::string::npos) << e.what();
    }
  }
}

TEST_F(SoundSeTest, TheGamePlayerWarnsOfEveryGameEffectItsListLacks) {
  auto* game = runtime_.scene().CreateNode("GameEffects")->AddComponent<GameSE>();
  // The list holds two of the game's effects and must be set before the frame below, in which the
  // check runs. The other five each give one warning, in the order expected here.
  game->se_list = {{"capture", 1, sound_test::Tone(1, "c")}, {"blow", 1, sound_test::Tone(1, "b")}};
  Frames(1);
  std::vector<std::string> warnings;
  for (auto& [level, line] : log_)
    if (level == engine::LogLevel::kWarning) warnings.push_back(line);
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "GameSE: no effect named \"size_up\" in se_list",
                          "GameSE: no effect named \"throw_land\" in se_list",
                          "GameSE: no effect named \"lift\" in se_list",
                          "GameSE: no effect named \"victory\" in se_list",
                          "GameSE: no effect named \"defeat\" in se_list",
                      }));
  // The call goes through a plain effects player whose own list has no "capture", yet the play is
  // counted on the GameSE source of another node.
  GameSE::PlayFrom(*se_, GameSE::kCapture);  // any component of the scene reaches it
  EXPECT_EQ(game->source()->one_shot_count(), 1u);
}

}  // namespace
