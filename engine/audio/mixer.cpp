/*
 * Keeps a list of non-owning source pointers that Animate moves on in time and Mix reads into one
 * buffer. Add does not check for duplicates, so a source added twice would advance and sound
 * twice.
 */
#include "engine/audio/mixer.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/loop/runtime.h"

namespace engine {

void Mixer::Add(AudioSource* source) {
  sources_.push_back(source);
}

void Mixer::Remove(AudioSource* source) {
  // Erases every entry equal to the pointer; an unlisted source changes nothing.
  std::erase(sources_, source);
}

void Mixer::set_master_volume(float volume) {
  master_volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void Mixer::Animate(float delta) {
  // Advancing calls no game code, so the list cannot change during the walk.
  std::int64_t frame = runtime_->time().frame();
  for (AudioSource* s : sources_)
    s->Advance(delta, frame);
}

void Mixer::Mix(float* out, int frames, int channels, int rate) const {
  if (frames <= 0 || channels <= 0) return;
  std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
  // Sources add into the buffer, so it must start at silence.
  std::fill(out, out + count, 0.0f);
  for (const AudioSource* s : sources_)
    s->MixInto(out, frames, channels, rate);
  // Clamping waits for the whole sum: 0.8 + 0.7 at master volume 0.5 gives 0.75, uncut.
  for (std::size_t i = 0; i < count; ++i)
    out[i] = std::clamp(out[i] * master_volume_, -1.0f, 1.0f);
}

}  // namespace engine
