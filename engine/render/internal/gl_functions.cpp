#include "engine/render/internal/gl_functions.h"

#include <SDL2/SDL.h>

namespace engine::gl {

std::string Functions::Load() {
#define IRONSINK_GL_LOAD(type, name)                                \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
  if (!name) return "gl" #name;
  IRONSINK_GL_FUNCTIONS(IRONSINK_GL_LOAD)
#undef IRONSINK_GL_LOAD
  return {};
}

}  // namespace engine::gl
