/*
 * Keeps one source's voices, a main one and a list of one-shots, and does two separate jobs with
 * them. Advance moves their positions by game time and ends them; MixInto adds their samples to a
 * buffer and moves no position. What the mix learns, such as a file still coming or a failed
 * decoder, stays in the voice's mutable fields and never reaches the timing. The source is on the
 * mixer's list from HandleEnable to HandleDisable.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/asset_error.h"
#include "engine/audio/mixer.h"
#include "engine/audio/stream_window.h"
#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"

namespace engine {

IRONSINK_COMPONENT(AudioSource);

void AudioSource::Describe(ClassBuilder<AudioSource>& c) {
  c.Field("clip", &AudioSource::clip_);
  c.Field("loop", &AudioSource::loop_);
  c.Field("volume", &AudioSource::volume_);
  c.Field("play_on_start", &AudioSource::play_on_start_);
  c.Method("Play", &AudioSource::Play);
  c.Method("Pause", &AudioSource::Pause);
  c.Method("UnPause", &AudioSource::UnPause);
  c.Method("Stop", &AudioSource::Stop);
}

std::int64_t AudioSource::CurrentFrame() const {
  return has_runtime() ? runtime().time().frame() : -1;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  // Drops the position and decoder too. One-shots and the pause stay as they are.
  main_ = {};
  clip_ = std::move(clip);
}

void AudioSource::set_volume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::Play() {
  paused_ = false;
  if (!clip_) {
    main_ = {};
    return;
  }
  clip_->Want();
  main_ = {clip_, 0, 1, true, CurrentFrame(), nullptr, false};
}

void AudioSource::Pause() {
  paused_ = true;
}

void AudioSource::UnPause() {
  paused_ = false;
}

void AudioSource::Stop() {
  main_ = {};
  shots_.clear();
  paused_ = false;
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume_scale) {
  if (!clip) return;
  paused_ = false;
  // Must come before the move below, which empties `clip`.
  clip->Want();
  shots_.push_back(
      {std::move(clip), 0, std::max(0.0f, volume_scale), true, CurrentFrame(), nullptr, false});
}

bool AudioSource::is_playing() const {
  return !paused_ && (main_.sounding || !shots_.empty());
}

void AudioSource::set_time(float seconds) {
  // The main voice has no clip before the first Play or after Stop, so the call then does nothing.
  if (!main_.clip) return;
  double d = main_.clip->duration();
  main_.position = std::clamp(static_cast<double>(seconds), 0.0, d);
}

bool AudioSource::AdvanceVoice(Voice& v, double seconds, bool loop, std::int64_t frame) {
  if (!v.sounding) return false;
  // A voice started in frame 10 stays at 0 when frame 10 advances, and first moves in frame 11.
  // Without a runtime the mark is -1 and there is no wait.
  if (v.started_frame >= 0 && v.started_frame == frame) return true;
  v.started_frame = -1;
  double d = v.clip->duration();
  v.position += seconds;
  if (v.position < d) return true;
  if (loop && d > 0) {
    // Keeps the overshoot, so loops do not drift: in a 2 s clip, 1.9 + 0.3 goes on at 0.2. A
    // length of 0 never gets here, as fmod would give NaN.
    v.position = std::fmod(v.position, d);
    return true;
  }
  v.position = 0;
  v.sounding = false;
  return false;
}

void AudioSource::Advance(double seconds, std::int64_t frame) {
  if (paused_ || seconds <= 0) return;
  if (main_.sounding && !AdvanceVoice(main_, seconds, loop_, frame)) main_.clip = clip_;
  std::erase_if(shots_, [&](Voice& v) { return !AdvanceVoice(v, seconds, false, frame); });
}

double AudioSource::HeardPosition(const Voice& v, bool loop) {
  // For a 10 s loop first heard at position 4, `from` is 4. Position 9 sounds second 5; after the
  // wrap, position 1 gives -3, which becomes second 7.
  double heard = v.position - v.from;
  if (heard >= 0) return heard;
  return loop ? heard + v.clip->duration() : 0;
}

void AudioSource::MixVoice(const Voice& v, bool loop, float* out, int frames, int channels,
                           int rate) const {
  const AudioClip& c = *v.clip;
  if (c.frames == 0 || rate <= 0) return;
  if (!c.ready()) {
    // Its file is still on its way: silent, without a word, until it has arrived.
    v.waited = true;
    return;
  }
  if (v.waited) {
    v.waited = false;
    // The first mix after the arrival: the heard position is now 0, the clip's start, while
    // `position` keeps its time.
    v.from = v.position;
  }
  const float* whole = nullptr;  // the samples of a clip that does not stream
  if (!v.window) {
    if (v.window_failed) return;
    try {
      // A long clip gets a decoder of its own, kept in the voice. A short one shares the clip's
      // samples, fetched again on each mix.
      if (c.streams())
        v.window = std::make_shared<StreamWindow>(c);
      else
        whole = c.Samples().data();
    } catch (const AssetError& e) {
      // Only an Ogg file's first and last pages are read when it loads: a fault found now
      // leaves this voice silent, said once.
      v.window_failed = true;
      if (has_runtime())
        runtime().log().Error("audio: " + std::string(e.what()) + "; it stays silent");
      return;
    }
  }
  const auto clip_channels = static_cast<std::size_t>(c.channels);
  auto frame_at = [&](std::size_t index) -> const float* {
    if (v.window) return v.window->Frame(index);
    return whole + index * clip_channels;
  };
  float gain = volume_ * v.scale;
  // Clip frames per output frame: 44100 Hz into 48000 Hz steps by 0.91875. The fraction is cut off
  // when indexing, with no blending between frames.
  double step = static_cast<double>(c.sample_rate) / rate;
  double at = HeardPosition(v, loop) * c.sample_rate;
  for (int i = 0; i < frames; ++i, at += step) {
    auto index = static_cast<std::size_t>(at);
    // A loop can wrap inside one buffer: with 1000 frames, 1000.5 becomes 0.5. Without a loop the
    // rest of the buffer keeps what other voices added.
    if (index >= c.frames) {
      if (!loop) return;
      at = std::fmod(at, static_cast<double>(c.frames));
      index = static_cast<std::size_t>(at);
    }
    const float* in = frame_at(index);
    if (in == nullptr) return;
    float* frame = out + static_cast<std::size_t>(i) * static_cast<std::size_t>(channels);
    // Mono goes to every output channel. Stereo into one channel is averaged, 1.0 and 0.5 giving
    // 0.75; into more, it fills the first two only.
    if (c.channels == 1) {
      float s = in[0] * gain;
      for (int ch = 0; ch < channels; ++ch)
        frame[ch] += s;
    } else if (channels == 1) {
      frame[0] += 0.5f * (in[0] + in[1]) * gain;
    } else {
      frame[0] += in[0] * gain;
      frame[1] += in[1] * gain;
    }
  }
}

void AudioSource::MixInto(float* out, int frames, int channels, int rate) const {
  if (paused_ || channels <= 0) return;
  if (main_.sounding) MixVoice(main_, loop_, out, frames, channels, rate);
  for (const Voice& v : shots_)
    MixVoice(v, false, out, frames, channels, rate);
}

void AudioSource::HandleCreate() {
  if (play_on_start_) Play();
}

void AudioSource::HandleEnable() {
  // `registered_` keeps a repeated enable from adding the source twice.
  if (!has_runtime() || registered_) return;
  runtime().System<Mixer>().Add(this);
  registered_ = true;
}

void AudioSource::HandleDisable() {
  Stop();
  if (!registered_) return;
  registered_ = false;
  // The mixer holds a plain pointer, so the source must be off its list before it is destroyed.
  if (auto* mixer = runtime().FindSystem<Mixer>()) mixer->Remove(this);
}

}  // namespace engine
