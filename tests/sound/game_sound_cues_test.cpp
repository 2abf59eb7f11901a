// The cues read from the stage's state: each change plays its effect once, a won stage fades
// the music quickly and a lost one slowly, and a new hole phase brings the music back.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/trace.h"
#include "sound/game_bgm.h"
#include "sound/game_se.h"
#include "sound/game_sound_cues.h"
#include "stage/stage_controller.h"
#include "tests/sound/sound_fixture.h"

namespace {

using Mode = StageController::MODE;

class GameSoundCuesTest : public sound_test::SoundFixture {
 protected:
  GameSoundCuesTest() {
    runtime_.SetTrace(std::make_unique<engine::Trace>(trace_, runtime_.time()));
    // The stage's own steps stay off: the test plays the stage by setting its state.
    stage_ = runtime_.scene().CreateNode("StageController")->AddComponent<StageController>();
    stage_->SetEnabled(false);
    engine::Node* sound = runtime_.scene().CreateNode("Sound");
    auto* se = sound->AddComponent<GameSE>();
    for (const char* name : GameSE::kNames)
      se->se_list.push_back({name, 1, sound_test::Tone(0.5, name)});
    bgm_ = sound->AddComponent<GameBGM>();
    bgm_->bgm = sound_test::Tone(30, "music");
    sound->AddComponent<GameSoundCues>();
    Frames(1);
    Cues();  // forget the start
  }
  // The cues since the last call: "se name" and "bgm play" / "bgm fade_out N".
  std::vector<std::string> Cues() {
    std::vector<std::string> out;
    std::istringstream lines(trace_.str().substr(read_));
    read_ = trace_.str().size();
    std::string line;
    while (std::getline(lines, line)) {
      auto e = engine::Json::parse(line);
      if (e["ev"] == "se") out.push_back("se " + e["name"].get<std::string>());
      if (e["ev"] == "bgm" && e.contains("play")) out.push_back("bgm play");
      if (e["ev"] == "bgm" && e.contains("fade_out"))
        out.push_back("bgm fade_out " + std::to_string(e["fade_out"].get<float>()).substr(0, 3));
    }
    return out;
  }
  void Step(std::function<void()> change) {
    change();
    Frames(1);
  }

  std::ostringstream trace_;
  std::size_t read_ = 0;
  StageController* stage_;
  GameBGM* bgm_;
};

TEST_F(GameSoundCuesTest, AWonStagePlaysEveryCueOnceAndFadesTheMusicQuickly) {
  Step([&] { stage_->mode_ = Mode::HOLE; });
  EXPECT_EQ(Cues(), std::vector<std::string>{});  // the music already plays: no restart
  Step([&] { stage_->falled_ = {"3", "5"}; });
  Step([&] {});
  Step([&] { stage_->falled_.push_back("0"); });
  EXPECT_EQ(Cues(), (std::vector<std::string>{"se capture", "se capture"}));
  Step([&] { stage_->mode_ = Mode::GENERATE; });
  Step([&] { stage_->basket_in_cnt = 1; });
  Step([&] {
    stage_->mode_ = Mode::BATTLE;
    stage_->boss_hp_ = 20;
  });
  EXPECT_EQ(Cues(), (std::vector<std::string>{"se throw_land"}));
  Step([&] { stage_->boss_hp_ = 12; });
  Step([&] {
    stage_->boss_hp_ = 0;
    stage_->boss_die_ = true;
  });
  EXPECT_EQ(Cues(),
            (std::vector<std::string>{"se blow", "se blow", "se victory", "bgm fade_out 0.5"}));
  Step([&] { stage_->mode_ = Mode::NONE; });
  EXPECT_EQ(Cues(), std::vector<std::string>{});
  // The next stage: the faded music comes back.
  Frames(4);
  Step([&] {
    stage_->mode_ = Mode::HOLE;
    stage_->falled_.clear();
    stage_->boss_die_ = false;
  });
  EXPECT_EQ(Cues(), std::vector<std::string>{"bgm play"});
}

TEST_F(GameSoundCuesTest, AShowerOfLandingsSoundsOnceAGap) {
  runtime_.scene().FindFirst<GameSoundCues>()->throw_land_gap_ = 0.5f;
  Step([&] { stage_->mode_ = Mode::GENERATE; });
  Cues();
  for (int i = 1; i <= 6; ++i)  // one landing a frame
    Step([&] { stage_->basket_in_cnt = i; });
  // Frames of a quarter second: the first landing, and one each half second after it.
  EXPECT_EQ(Cues(), (std::vector<std::string>{"se throw_land", "se throw_land", "se throw_land"}));
}

TEST_F(GameSoundCuesTest, RunningOutOfBattleTimeIsADefeatWithTheLongFade) {
  Step([&] {
    stage_->mode_ = Mode::BATTLE;
    stage_->boss_hp_ = 50;
    stage_->time_battle_ = 0.5f;
  });
  Step([&] {
    stage_->time_battle_ = 0;
    stage_->mode_ = Mode::NONE;
  });
  EXPECT_EQ(Cues(), (std::vector<std::string>{"se defeat", "bgm fade_out 3.0"}));
  Frames(2);
  EXPECT_EQ(Cues(), std::vector<std::string>{});
}

}  // namespace
