/*
 * Fills one table of SDL entry points on the first call and hands out that same table afterwards.
 * The browser build takes the addresses of linked functions; other builds look each up by name in
 * the shared library, and one failed lookup makes LoadSdl return null.
 */
#include "engine/platform/sdl_library.h"

#ifndef __EMSCRIPTEN__
#include "engine/platform/shared_library.h"
#endif

namespace engine {

namespace {

#ifdef __EMSCRIPTEN__
// The browser build links SDL into its module.
struct LoadedSdl {
  SdlFunctions functions;
  bool complete = true;

  LoadedSdl() {
#define IRONSINK_SDL_LINKED(name) functions.name = &::SDL_##name;
    IRONSINK_SDL_FUNCTIONS(IRONSINK_SDL_LINKED)
#undef IRONSINK_SDL_LINKED
  }
  std::string error() const {
    return {};
  }
};
#else
struct LoadedSdl {
  SharedLibrary library{"libSDL2-2.0.so.0", "the window, pictures and sound", "libsdl2-2.0-0"};
  SdlFunctions functions;
  bool complete = false;

  LoadedSdl() {
    if (!library.loaded()) return;
#define IRONSINK_SDL_RESOLVE(name)                                                           \
  functions.name = reinterpret_cast<decltype(functions.name)>(library.Symbol("SDL_" #name)); \
  if (!functions.name) return;
    // The first missing name returns from the constructor, leaving complete false.
    IRONSINK_SDL_FUNCTIONS(IRONSINK_SDL_RESOLVE)
#undef IRONSINK_SDL_RESOLVE
    complete = true;
  }
  const std::string& error() const {
    return library.error();
  }
};
#endif

}  // namespace

const SdlFunctions* LoadSdl(std::string& error) {
  // The process's one copy of the library, as the dynamic loader keeps it.
  static const LoadedSdl loaded;
  // A failed load is kept as well: later calls report the same error without trying again.
  if (!loaded.complete) {
    error = loaded.error();
    return nullptr;
  }
  return &loaded.functions;
}

}  // namespace engine
