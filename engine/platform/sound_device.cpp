#include "engine/platform/sound_device.h"

#include "engine/platform/sdl_library.h"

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
  const SdlFunctions* sdl = nullptr;
  SDL_AudioDeviceID device = 0;
  bool started = false;
  bool paused = false;
  double owed = 0;  // fraction of a sample frame carried to the next feed
  std::vector<float> buffer;
};

SoundDevice::SoundDevice(Log& log) : impl_(std::make_unique<Impl>()) {
  std::string unavailable;
  impl_->sdl = LoadSdl(unavailable);
  if (!impl_->sdl) {
    log.Warning("sound: " + unavailable + "; playing silently");
    return;
  }
  const SdlFunctions& sdl = *impl_->sdl;
  if (sdl.InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log.Warning(std::string("sound: no audio output (") + sdl.GetError() + "); playing silently");
    return;
  }
  impl_->started = true;
  // Asking first keeps a machine without sound hardware to the one line below (opening the
  // default device there makes the sound library print errors of its own).
  if (sdl.GetNumAudioDevices(0) == 0) {
    log.Warning(std::string("sound: no audio device (") +
                (sdl.GetCurrentAudioDriver() ? sdl.GetCurrentAudioDriver() : "no driver") +
                " lists none); playing silently");
    return;
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = 1024;
  want.callback = nullptr;  // queued from the main thread
  SDL_AudioSpec got{};
  impl_->device = sdl.OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (impl_->device == 0) {
    log.Warning(std::string("sound: no audio device (") + sdl.GetError() + "); playing silently");
    return;
  }
  // A lead of silence, so that the first frames' sound has room before the device needs it.
  std::vector<float> silence(static_cast<std::size_t>(kLeadSeconds * kRate) * kChannels, 0.0f);
  sdl.QueueAudio(impl_->device, silence.data(),
                 static_cast<Uint32>(silence.size() * sizeof(float)));
  sdl.PauseAudioDevice(impl_->device, 0);
}

SoundDevice::~SoundDevice() {
  if (impl_->device) impl_->sdl->CloseAudioDevice(impl_->device);
  if (impl_->started) impl_->sdl->QuitSubSystem(SDL_INIT_AUDIO);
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
  impl_->sdl->PauseAudioDevice(impl_->device, paused ? 1 : 0);
  if (paused) impl_->sdl->ClearQueuedAudio(impl_->device);
}

void SoundDevice::Feed(const Mixer& mixer, double seconds) {
  if (!impl_->device || impl_->paused || !(seconds > 0)) return;
  impl_->owed += seconds * kRate;
  int frames = static_cast<int>(std::floor(impl_->owed));
  impl_->owed -= frames;
  if (frames <= 0) return;
  const Uint32 frame_bytes = sizeof(float) * kChannels;
  if (impl_->sdl->GetQueuedAudioSize(impl_->device) / frame_bytes > kMaxQueuedSeconds * kRate)
    impl_->sdl->ClearQueuedAudio(impl_->device);  // the device fell behind: drop rather than lag
  impl_->buffer.resize(static_cast<std::size_t>(frames) * kChannels);
  mixer.Mix(impl_->buffer.data(), frames, kChannels, kRate);
  impl_->sdl->QueueAudio(impl_->device, impl_->buffer.data(), frames * frame_bytes);
}

}  // namespace engine
