// The music player: its delay, the long first fade-in, the short one on resuming, fade-outs
// that never raise the volume, and the switch that forbids music.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "sound/sound_bgm_base.h"
#include "tests/sound/sound_fixture.h"

namespace {

using State = SoundBGMBase::BgmState;

class SoundBgmTest : public sound_test::SoundFixture {
 protected:
  SoundBgmTest() {
    bgm_ = runtime_.scene().CreateNode("Music")->AddComponent<SoundBGMBase>();
    bgm_->bgm = sound_test::Tone(60, "music");
    bgm_->max_bgm_vol = 0.8f;
    Frames(1);  // the first frame makes the audio source
  }
  engine::AudioSource& source() { return *bgm_->bgmSource; }

  SoundBGMBase* bgm_;
};

TEST_F(SoundBgmTest, TheFirstFrameMakesALoopingSourceThatStaysSilent) {
  ASSERT_NE(bgm_->bgmSource, nullptr);
  EXPECT_EQ(bgm_->node().Get<engine::AudioSource>(), bgm_->bgmSource);
  EXPECT_EQ(source().clip(), bgm_->bgm);
  EXPECT_TRUE(source().loop());
  Frames(8);
  EXPECT_FALSE(source().is_playing());
  EXPECT_EQ(bgm_->bgm_state, State::Stop);
}

TEST_F(SoundBgmTest, PlayWaitsForTheDelayThenFadesInOverFiveSecondsFromTheStart) {
  bgm_->PlayBgm();
  EXPECT_EQ(bgm_->bgm_state, State::Delay);
  Frames(1);
  EXPECT_FALSE(source().is_playing());
  Frames(1);  // 0.5 s: the delay is over
  EXPECT_EQ(bgm_->bgm_state, State::FadeIn);
  EXPECT_TRUE(source().is_playing());
  EXPECT_TRUE(bgm_->isPlayingBGM);
  EXPECT_EQ(source().volume(), 0.0f);
  EXPECT_EQ(bgm_->fade_in_duration, 5.0f);

  std::vector<float> volumes;
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    volumes.push_back(source().volume());
  }
  EXPECT_FLOAT_EQ(volumes[0], 0.8f * 0.25f / 5);
  EXPECT_FLOAT_EQ(volumes[9], 0.8f * 2.5f / 5);
  EXPECT_FLOAT_EQ(volumes[19], 0.8f);
  EXPECT_EQ(bgm_->bgm_state, State::Play);
  EXPECT_FLOAT_EQ(volumes[18], 0.8f * 4.75f / 5);  // full only in the step that enters Play
}

TEST_F(SoundBgmTest, PlayWhilePlayingPausesAtOnceThenResumesAtTheSamePointWithAShortFadeIn) {
  bgm_->PlayBgm();
  Frames(2 + 20 + 8);  // delay, fade-in, two more seconds
  float at = source().time();
  ASSERT_GT(at, 5.0f);

  bgm_->PlayBgm();
  EXPECT_FALSE(source().is_playing());
  Frames(1);
  EXPECT_FALSE(source().is_playing());
  EXPECT_FLOAT_EQ(source().time(), at);
  Frames(1);
  EXPECT_EQ(bgm_->bgm_state, State::FadeIn);
  EXPECT_TRUE(source().is_playing());
  EXPECT_EQ(source().volume(), 0.0f);
  EXPECT_EQ(bgm_->fade_in_duration, 1.0f);
  Frames(2);
  EXPECT_FLOAT_EQ(source().volume(), 0.4f);
  Frames(2);
  EXPECT_EQ(bgm_->bgm_state, State::Play);
  EXPECT_FLOAT_EQ(source().volume(), 0.8f);
  // Four or five frames of play since the resume (the resuming frame may count), from `at`.
  EXPECT_GE(source().time(), at + 1.0f - 1e-3f);
  EXPECT_LE(source().time(), at + 1.25f + 1e-3f);
}

TEST_F(SoundBgmTest, FadeOutsRampDownAndPauseButNeverRaiseTheVolume) {
  struct Case {
    const char* what;
    int fade_in_frames;  // frames of the 5 s fade-in before the stop
    float duration;
    std::vector<float> volumes;  // after each frame of the fade-out
  };
  const Case cases[] = {
      // from full volume: 0.8 × 0.75, 0.5, 0.25, then 0 and paused
      {"from full volume", 20, 1.0f, {0.6f, 0.4f, 0.2f, 0.0f}},
      // half-way through the fade-in (0.4): held until the 2 s ramp falls below it
      {"half-way up", 10, 2.0f, {0.4f, 0.4f, 0.4f, 0.4f, 0.3f, 0.2f, 0.1f, 0.0f}},
      // zero length: paused at the next frame, the volume left as it was
      {"zero length", 10, 0.0f, {0.4f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* bgm = runtime_.scene().CreateNode(c.what)->AddComponent<SoundBGMBase>();
    bgm->bgm = sound_test::Tone(60, "music");
    bgm->max_bgm_vol = 0.8f;
    Frames(1);
    bgm->PlayBgm();
    Frames(2 + c.fade_in_frames);
    bgm->StopBgm(c.duration);
    EXPECT_EQ(bgm->bgm_state, State::FadeOut);
    std::vector<float> volumes;
    for (std::size_t i = 0; i < c.volumes.size(); ++i) {
      Frames(1);
      volumes.push_back(bgm->bgmSource->volume());
    }
    for (std::size_t i = 0; i < volumes.size(); ++i)
      EXPECT_NEAR(volumes[i], c.volumes[i], 1e-5) << "frame " << i;
    EXPECT_EQ(bgm->bgm_state, State::Stop);
    EXPECT_TRUE(bgm->bgmSource->is_paused());
    EXPECT_FALSE(bgm->bgmSource->is_playing());
  }
}

TEST_F(SoundBgmTest, ForbiddenMusicFadesOutQuicklyAndIgnoresPlayUntilAllowed) {
  bgm_->PlayBgm();
  Frames(2 + 20);
  bgm_->SetEnableBgm(false);
  EXPECT_EQ(bgm_->fade_out_duration, 0.2f);
  bgm_->PlayBgm();  // during the fade-out: nothing
  EXPECT_EQ(bgm_->bgm_state, State::FadeOut);
  Frames(1);
  EXPECT_EQ(bgm_->bgm_state, State::Stop);
  EXPECT_FALSE(source().is_playing());
  bgm_->PlayBgm();
  EXPECT_EQ(bgm_->bgm_state, State::Stop);

  bgm_->SetEnableBgm(true);  // allowed again: still silent until the next PlayBgm
  Frames(4);
  EXPECT_FALSE(source().is_playing());
  bgm_->PlayBgm();
  Frames(2);
  EXPECT_TRUE(source().is_playing());
  EXPECT_EQ(bgm_->fade_in_duration, 1.0f);  // a resume, not a new start
}

TEST_F(SoundBgmTest, StopBeforeTheTrackEverSoundedLetsTheNextPlayStartFromTheBeginning) {
  bgm_->PlayBgm();
  bgm_->StopBgm(0.5f);
  Frames(2);
  EXPECT_EQ(bgm_->bgm_state, State::Stop);
  EXPECT_FALSE(bgm_->isPlayingBGM);
  bgm_->PlayBgm();
  Frames(2);
  EXPECT_TRUE(source().is_playing());
  EXPECT_EQ(bgm_->fade_in_duration, 5.0f);
}

}  // namespace
