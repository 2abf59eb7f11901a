// The window, event and sound library (SDL 2), opened at run time on first use: a headless run
// without pictures or sound never loads it. Included only by the .cpp files that wrap a part
// of it (the window, the sound device, the text cache's surfaces, the GL entry points); no SDL
// type leaves them.
#pragma once

#include <SDL2/SDL.h>

#include <string>

namespace engine {

#define IRONSINK_SDL_FUNCTIONS(X) \
  X(InitSubSystem)                \
  X(QuitSubSystem)                \
  X(GetError)                     \
  X(SetHint)                      \
  X(VideoInit)                    \
  X(VideoQuit)                    \
  X(GetCurrentVideoDriver)        \
  X(CreateWindow)                 \
  X(DestroyWindow)                \
  X(GetWindowSize)                \
  X(GetWindowDisplayIndex)        \
  X(GetCurrentDisplayMode)        \
  X(PollEvent)                    \
  X(GetKeyName)                   \
  X(GL_SetAttribute)              \
  X(GL_CreateContext)             \
  X(GL_DeleteContext)             \
  X(GL_MakeCurrent)               \
  X(GL_SetSwapInterval)           \
  X(GL_GetDrawableSize)           \
  X(GL_SwapWindow)                \
  X(GL_GetProcAddress)            \
  X(GetNumAudioDevices)           \
  X(GetCurrentAudioDriver)        \
  X(OpenAudioDevice)              \
  X(CloseAudioDevice)             \
  X(PauseAudioDevice)             \
  X(QueueAudio)                   \
  X(ClearQueuedAudio)             \
  X(GetQueuedAudioSize)           \
  X(ConvertSurfaceFormat)         \
  X(FreeSurface)

struct SdlFunctions {
#define IRONSINK_SDL_FIELD(name) decltype(&::SDL_##name) name = nullptr;
  IRONSINK_SDL_FUNCTIONS(IRONSINK_SDL_FIELD)
#undef IRONSINK_SDL_FIELD
};

// SDL's entry points, the library opened on the first call. Null when it cannot be opened or
// lacks one of them; `error` then says which library, what needed it and why.
const SdlFunctions* LoadSdl(std::string& error);

}  // namespace engine
