// Audio sources and the mixer: play, pause, resume, stop, loop and one-shots keep the clip's
// timing headless, and the mix adds what sounds.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/audio/wav_reader.h"
#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"

namespace {

// A clip of `seconds` at 100 samples a second, every sample at `level`.
std::shared_ptr<const engine::AudioClip> Tone(double seconds, float level = 0.5f,
                                              int channels = 1) {
  // The frame count is cut to a whole number before it is multiplied by the channels: 0.25 s gives
  // 25 frames, which is 25 floats in mono and 50 in stereo.
  std::vector<float> samples(static_cast<std::size_t>(seconds * 100) * channels, level);
  return engine::AudioClip::FromWav(engine::WriteWav(samples, channels, 100), "tone");
}

// Plays its source from its per-frame handler once asked to.
class PlayInFrame : public engine::Component {
 public:
  // Set by a test from outside the frame and cleared by the handler, so one request gives one
  // Play() call.
  bool play = false;
  void HandleFrame() {
    if (play) node().Get<engine::AudioSource>()->Play();
    play = false;
  }
};

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() : runtime_(engine::ProjectSettings(), IRONSINK_TEST_DATA, nullptr) {
    node_ = runtime_.scene().CreateNode("Speaker");
    source_ = node_->AddComponent<engine::AudioSource>();
  }
  // The default step of 0.1 s equals 10 samples of a Tone() clip, which keeps the expected times
  // easy to work out.
  void Frame(float delta = 0.1f) { runtime_.RunFrame(delta); }

  engine::Runtime runtime_;
  engine::Node* node_;
  engine::AudioSource* source_;
};

// The clock reads 0.1, 0.2, 0.3 and 0.4 s after the four frames, so the 0.25 s clip is over in the
// third. Its time then goes back to 0 instead of staying at the end.
TEST_F(AudioSourceTest, ANonLoopingClipStopsWhenItsDurationHasPassed) {
  source_->SetClip(Tone(0.25));
  source_->Play();
  std::vector<bool> playing;
  for (int i = 0; i < 4; ++i) {
    Frame();
    playing.push_back(source_->is_playing());
  }
  EXPECT_EQ(playing, (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(source_->time(), 0.0f);
}

// Unlike a Play() made between frames, one made inside a frame gets none of that frame's 0.1 s.
// The clock reads 0 after the first frame, 0.2 after the third, and passes 0.25 in the fourth.
TEST_F(AudioSourceTest, AClipStartedDuringAFrameCountsFromTheNextOne) {
  auto* starter = node_->AddComponent<PlayInFrame>();
  source_->SetClip(Tone(0.25));
  starter->play = true;
  Frame();
  EXPECT_TRUE(source_->is_playing());
  EXPECT_EQ(source_->time(), 0.0f);
  Frame();
  Frame();
  EXPECT_NEAR(source_->time(), 0.2f, 1e-5f);
  Frame();
  EXPECT_FALSE(source_->is_playing());
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndResumeGoesOnFromIt) {
  source_->SetClip(Tone(1.0));
  source_->Play();
  Frame();
  Frame();
  source_->Pause();
  EXPECT_FALSE(source_->is_playing());
  // Ten frames make 1.0 s, the whole length of the clip, so a pause that let time run would end
  // the clip here.
  for (int i = 0; i < 10; ++i)
    Frame();
  EXPECT_NEAR(source_->time(), 0.2f, 1e-5f);
  source_->UnPause();
  EXPECT_TRUE(source_->is_playing());
  Frame();
  EXPECT_NEAR(source_->time(), 0.3f, 1e-5f);
  // Play() on a source that is already playing rewinds it, while UnPause() above kept the place.
  source_->Play();  // from the start again
  EXPECT_EQ(source_->time(), 0.0f);
  source_->Stop();
  EXPECT_FALSE(source_->is_playing());
  Frame();
  EXPECT_EQ(source_->time(), 0.0f);
}

TEST_F(AudioSourceTest, ALoopingClipWrapsAndPlaysOn) {
  source_->SetClip(Tone(0.25));
  source_->set_loop(true);
  source_->Play();
  // Seven frames make 0.7 s; two full passes of 0.25 s are taken off, which leaves 0.2 s. A wrap
  // that reset the clock to 0 would lose the overshoot and miss this value.
  for (int i = 0; i < 7; ++i)
    Frame();
  EXPECT_TRUE(source_->is_playing());
  EXPECT_NEAR(source_->time(), 0.2f, 1e-5f);  // 0.7 s into a 0.25 s loop
}

// No clip is set on the source here, so is_playing() is true through the one-shots alone.
TEST_F(AudioSourceTest, OneShotsOverlapEndOnTheirOwnAndStopWithTheSource) {
  auto short_clip = Tone(0.15);
  source_->PlayOneShot(short_clip);
  Frame();
  source_->PlayOneShot(short_clip);
  EXPECT_EQ(source_->one_shot_count(), 2u);
  EXPECT_TRUE(source_->is_playing());
  Frame();  // the first ends (0.2 s), the second is at 0.1 s
  EXPECT_EQ(source_->one_shot_count(), 1u);
  EXPECT_TRUE(source_->is_playing());
  // A second sound joins the one still running, so Stop() has two to drop at once.
  source_->PlayOneShot(short_clip);
  source_->Stop();
  EXPECT_EQ(source_->one_shot_count(), 0u);
  EXPECT_FALSE(source_->is_playing());
}

// Disabling also takes the source out of the mixer, and enabling puts it back. The sizes 0 and 1
// show that it is listed once and leaves no stale entry behind.
TEST_F(AudioSourceTest, DisablingTheSourceStopsIt) {
  source_->SetClip(Tone(1.0));
  source_->Play();
  source_->SetEnabled(false);
  EXPECT_FALSE(source_->is_playing());
  EXPECT_EQ(runtime_.System<engine::Mixer>().size(), 0u);
  source_->SetEnabled(true);
  EXPECT_EQ(runtime_.System<engine::Mixer>().size(), 1u);
}

TEST_F(AudioSourceTest, TheMixAddsEverySoundingClipAtTheSourceVolume) {
  engine::Mixer& mixer = runtime_.System<engine::Mixer>();
  // Room for 4 stereo frames, filled with a value no mix can give, so a sample that Mix() left
  // unwritten or merely added to would show up.
  std::vector<float> out(2 * 4, -9.0f);
  mixer.Mix(out.data(), 4, 2, 100);
  EXPECT_EQ(out, std::vector<float>(8, 0.0f)) << "silence when nothing plays";

  source_->SetClip(Tone(1.0, 0.5f));
  source_->set_volume(0.5f);
  source_->Play();
  // The one-shot's own volume multiplies the source volume: 0.25 * 0.5 * 2.0 = 0.25, added to the
  // clip's 0.5 * 0.5 = 0.25, makes 0.5. The mono clip has to reach both output channels for all
  // eight samples to agree.
  source_->PlayOneShot(Tone(1.0, 0.25f, 2), 2.0f);
  mixer.Mix(out.data(), 4, 2, 100);
  for (float s : out)
    EXPECT_NEAR(s, 0.5f * 0.5f + 0.25f * 0.5f * 2.0f, 1e-3f);

  // The new source volume also applies to the one-shot already running: 0.5 + 0.5 + 0.9 = 1.9,
  // well over the limit of 1.0.
  source_->set_volume(1);
  source_->PlayOneShot(Tone(1.0, 0.9f));
  mixer.Mix(out.data(), 4, 2, 100);
  for (float s : out)
    EXPECT_EQ(s, 1.0f) << "clamped";

  // Pause() silences the one-shots as well as the clip; a one-shot that went on would leave
  // samples above 0.
  source_->Pause();
  mixer.Mix(out.data(), 4, 2, 100);
  for (float s : out)
    EXPECT_EQ(s, 0.0f);
}

TEST_F(AudioSourceTest, TheMixStopsAtTheEndOfANonLoopingClip) {
  source_->SetClip(Tone(0.25));
  source_->Play();
  Frame();
  engine::Mixer& mixer = runtime_.System<engine::Mixer>();
  // Twice as many frames as the clip has left, so the mix has to cross its end within one call.
  std::vector<float> out(30);
  mixer.Mix(out.data(), 30, 1, 100);  // 0.1 s played: 15 samples left
  for (int i = 0; i < 30; ++i)
    EXPECT_EQ(out[i], i < 15 ? 0.5f : 0.0f) << i;
}

TEST_F(AudioSourceTest, ASceneFileSetsClipAndVolume) {
  runtime_.LoadScene("scenes/animated");
  auto* voice = runtime_.scene().Find("Hero/Voice")->Get<engine::AudioSource>();
  ASSERT_NE(voice->clip(), nullptr);
  EXPECT_DOUBLE_EQ(voice->clip()->duration(), 0.25);
  EXPECT_EQ(voice->volume(), 0.5f);
  EXPECT_FALSE(voice->is_playing());
}

}  // namespace
