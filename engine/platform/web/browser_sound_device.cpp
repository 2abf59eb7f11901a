// The sound device of the browser build (engine/platform/sound_device.h): the mixer's output,
// mixed on the main thread before each frame as on the desktop, played by an AudioWorklet of
// the page's own, which the main thread feeds with messages (Debian's Emscripten has no
// worklets in WebAssembly, and a page served without cross-origin isolation has no shared
// memory: the samples are posted, each block moved, not copied). The worklet keeps what it is
// sent in order, waits for a short lead before it plays (at the start and after running dry),
// and drops the oldest sound when more than kMaxQueuedSeconds piles up. Its context is
// Module.ironsinkSound.context, which the page suspends and resumes with the game (web/page.js).
//
// A page without AudioWorklet (an origin that is not secure, an older browser), or one whose
// worklet fails to load, plays through SDL's browser audio (a ScriptProcessorNode) instead.
#include <SDL2/SDL.h>
#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/core/log.h"
#include "engine/platform/sound_device.h"

namespace engine {
namespace {

// Sound queued ahead of the game, and the most that may pile up before the queue is dropped.
constexpr double kWebLeadSeconds = 0.05;
constexpr double kWebMaxQueuedSeconds = 0.25;

// JavaScript, kept as written.
// clang-format off
// Opens the page's worklet output: 1 when the page has AudioWorklet (the worklet then loads on
// its own), 0 when it has none.
EM_JS(int, ironsink_worklet_open, (int rate, int channels, double lead, double most), {
  if (typeof AudioWorkletNode === "undefined" || !window.isSecureContext) return 0;
  let context;
  try {
    context = new AudioContext({ sampleRate: rate, latencyHint: "interactive" });
  } catch (e) {
    return 0;
  }
  if (!context.audioWorklet) return 0;
  const sound = { context: context, node: null, state: 0 };
  Module.ironsinkSound = sound;
  // The processor: blocks of interleaved samples in order, played from the first whole lead.
  const code = `
    class IronsinkFeed extends AudioWorkletProcessor {
      constructor() {
        super();
        this.blocks = []; this.at = 0; this.queued = 0; this.waiting = true;
        this.port.onmessage = (e) => {
          if (e.data === "clear") {
            this.blocks = []; this.at = 0; this.queued = 0; this.waiting = true;
            return;
          }
          this.blocks.push(e.data);
          this.queued += e.data.length / ${channels};
          while (this.queued > ${most * rate} && this.blocks.length > 1) {
            this.queued -= (this.blocks.shift().length - this.at) / ${channels};
            this.at = 0;
          }
        };
      }
      process(inputs, outputs) {
        const out = outputs[0];
        const n = out[0].length;
        if (this.waiting && this.queued < ${lead * rate}) return true;
        this.waiting = false;
        for (let i = 0; i < n; ++i) {
          if (!this.blocks.length) { this.waiting = true; break; }
          const block = this.blocks[0];
          for (let c = 0; c < out.length; ++c) out[c][i] = block[this.at + Math.min(c, ${channels - 1})];
          this.at += ${channels};
          --this.queued;
          if (this.at >= block.length) { this.blocks.shift(); this.at = 0; }
        }
        return true;
      }
    }
    registerProcessor("ironsink-feed", IronsinkFeed);`;
  const url = URL.createObjectURL(new Blob([code], { type: "text/javascript" }));
  context.audioWorklet.addModule(url).then(() => {
    sound.node = new AudioWorkletNode(context, "ironsink-feed",
                                      { numberOfInputs: 0, outputChannelCount: [channels] });
    sound.node.connect(context.destination);
    sound.state = 1;
  }).catch((e) => {
    sound.state = -1;
    Module.ironsinkSoundError = String(e && e.message ? e.message : e);
    context.close();
    Module.ironsinkSound = null;
  }).finally(() => URL.revokeObjectURL(url));
  return 1;
});
// 0 while the worklet loads, 1 once it plays, -1 when it failed to load.
EM_JS(int, ironsink_worklet_state, (), {
  const sound = Module.ironsinkSound;
  return sound ? sound.state : -1;
});
// Why the worklet failed to load, as a string the caller frees.
EM_JS(char*, ironsink_worklet_error, (), {
  const text = Module.ironsinkSoundError || "no reason given";
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
// Sends `count` floats from `samples` to the worklet.
EM_JS(void, ironsink_worklet_feed, (const float* samples, int count), {
  const sound = Module.ironsinkSound;
  if (!sound || !sound.node) return;
  const block = HEAPF32.slice(samples >> 2, (samples >> 2) + count);
  sound.node.port.postMessage(block, [block.buffer]);
});
EM_JS(void, ironsink_worklet_clear, (), {
  const sound = Module.ironsinkSound;
  if (sound && sound.node) sound.node.port.postMessage("clear");
});
EM_JS(void, ironsink_worklet_close, (), {
  const sound = Module.ironsinkSound;
  if (!sound) return;
  if (sound.node) sound.node.disconnect();
  sound.context.close();
  Module.ironsinkSound = null;
});
// clang-format on

}  // namespace

struct SoundDevice::Impl {
  Log* log = nullptr;
  bool worklet = false;  // the page's worklet, loading or playing
  SDL_AudioDeviceID device = 0;
  bool sdl_started = false;
  bool paused = false;
  double owed = 0;  // fraction of a sample frame carried to the next feed
  std::vector<float> buffer;

  // SDL's browser audio, queued from the main thread.
  void OpenSdl() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log->Warning(std::string("sound: no audio output (") + SDL_GetError() +
                   "); playing silently");
      return;
    }
    sdl_started = true;
    if (SDL_GetNumAudioDevices(0) == 0) {
      log->Warning("sound: no audio device (the browser's audio lists none); playing silently");
      return;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 1024;
    want.callback = nullptr;
    SDL_AudioSpec got{};
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device == 0) {
      log->Warning(std::string("sound: no audio device (") + SDL_GetError() +
                   "); playing silently");
      return;
    }
    std::vector<float> silence(static_cast<std::size_t>(kWebLeadSeconds * kRate) * kChannels, 0.0f);
    SDL_QueueAudio(device, silence.data(), static_cast<Uint32>(silence.size() * sizeof(float)));
    SDL_PauseAudioDevice(device, paused ? 1 : 0);
  }

  // Whether the worklet takes sound now; a worklet that failed to load gives way to SDL's.
  bool WorkletReady() {
    if (!worklet) return false;
    const int state = ironsink_worklet_state();
    if (state >= 0) return state == 1;
    worklet = false;
    char* why = ironsink_worklet_error();
    log->Warning(std::string("sound: the page's AudioWorklet did not load (") + why +
                 "); playing through a ScriptProcessorNode instead");
    std::free(why);
    OpenSdl();
    return false;
  }
};

SoundDevice::SoundDevice(Log& log) : impl_(std::make_unique<Impl>()) {
  impl_->log = &log;
  if (ironsink_worklet_open(kRate, kChannels, kWebLeadSeconds, kWebMaxQueuedSeconds)) {
    impl_->worklet = true;
    log.Info("sound: playing through an AudioWorklet");
    return;
  }
  log.Info("sound: this page has no AudioWorklet; playing through a ScriptProcessorNode");
  impl_->OpenSdl();
}

SoundDevice::~SoundDevice() {
  if (impl_->worklet) ironsink_worklet_close();
  if (impl_->device) SDL_CloseAudioDevice(impl_->device);
  if (impl_->sdl_started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundDevice::is_open() const {
  return impl_->worklet || impl_->device != 0;
}

bool SoundDevice::paused() const {
  return impl_->paused;
}

void SoundDevice::SetPaused(bool paused) {
  if (paused == impl_->paused) return;
  impl_->paused = paused;
  if (impl_->worklet) {
    if (paused) ironsink_worklet_clear();
    return;
  }
  if (!impl_->device) return;
  SDL_PauseAudioDevice(impl_->device, paused ? 1 : 0);
  if (paused) SDL_ClearQueuedAudio(impl_->device);
}

void SoundDevice::Feed(const Mixer& mixer, double seconds) {
  Impl& d = *impl_;
  const bool worklet = d.WorkletReady();
  if ((!worklet && !d.device) || d.paused || !(seconds > 0)) return;
  d.owed += seconds * kRate;
  int frames = static_cast<int>(std::floor(d.owed));
  d.owed -= frames;
  if (frames <= 0) return;
  const Uint32 frame_bytes = sizeof(float) * kChannels;
  if (!worklet && SDL_GetQueuedAudioSize(d.device) / frame_bytes > kWebMaxQueuedSeconds * kRate)
    SDL_ClearQueuedAudio(d.device);  // the device fell behind: drop rather than lag
  d.buffer.resize(static_cast<std::size_t>(frames) * kChannels);
  mixer.Mix(d.buffer.data(), frames, kChannels, kRate);
  if (worklet)
    ironsink_worklet_feed(d.buffer.data(), frames * kChannels);
  else
    SDL_QueueAudio(d.device, d.buffer.data(), frames * frame_bytes);
}

}  // namespace engine
