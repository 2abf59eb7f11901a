#include "engine/platform/sound_device.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Sound queued ahead of the game, and the most that may pile up before the queue is dropped.
constexpr double kLeadSeconds = 0.05;
constexpr double kMaxQueuedSeconds = 0.25;

}  // namespace

struct SoundDevice::Impl {
  SDL_AudioDeviceID device = 0;
  bool started = false;
  bool paused = false;
  double owed = 0;  // fraction of a sample frame carried to the next feed
  std::vector<float> buffer;
};

SoundDevice::SoundDevice(Log& log) : impl_(std::make_unique<Impl>()) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log.Warning(std::string("sound: no audio output (") + SDL_GetError() + "); playing silently");
    return;
  }
  impl_->started = true;
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = 1024;
  want.callback = nullptr;  // queued from the main thread
  SDL_AudioSpec got{};
  impl_->device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (impl_->device == 0) {
    log.Warning(std::string("sound: no audio device (") + SDL_GetError() + "); playing silently");
    return;
  }
  // A lead of silence, so that the first frames' sound has room before the device needs it.
  std::vector<float> silence(static_cast<std::size_t>(kLeadSeconds * kRate) * kChannels, 0.0f);
  SDL_QueueAudio(impl_->device, silence.data(),
                 static_cast<Uint32>(silence.size() * sizeof(float)));
  SDL_PauseAudioDevice(impl_->device, 0);
}

SoundDevice::~SoundDevice() {
  if (impl_->device) SDL_CloseAudioDevice(impl_->device);
  if (impl_->started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundDevice::is_open() const {
  return impl_->device != 0;
}

bool SoundDevice::paused() const {
  return impl_->paused;
}

void SoundDevice::SetPaused(bool paused) {
  if (paused == impl_->paused) return;
  impl_->paused = paused;
  if (!impl_->device) return;
  SDL_PauseAudioDevice(impl_->device, paused ? 1 : 0);
  if (paused) SDL_ClearQueuedAudio(impl_->device);
}

void SoundDevice::Feed(const Mixer& mixer, double seconds) {
  if (!impl_->device || impl_->paused || !(seconds > 0)) return;
  impl_->owed += seconds * kRate;
  int frames = static_cast<int>(std::floor(impl_->owed));
  impl_->owed -= frames;
  if (frames <= 0) return;
  const Uint32 frame_bytes = sizeof(float) * kChannels;
  if (SDL_GetQueuedAudioSize(impl_->device) / frame_bytes > kMaxQueuedSeconds * kRate)
    SDL_ClearQueuedAudio(impl_->device);  // the device fell behind: drop rather than lag
  impl_->buffer.resize(static_cast<std::size_t>(frames) * kChannels);
  mixer.Mix(impl_->buffer.data(), frames, kChannels, kRate);
  SDL_QueueAudio(impl_->device, impl_->buffer.data(), frames * frame_bytes);
}

}  // namespace engine
