/*
 * Looks up the GL entry points by name, through Emscripten in the browser and SDL elsewhere, into
 * the table that MakeRgbaTexture calls through, so Load must have succeeded first.
 */
#include "engine/render/internal/gl_functions.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5_webgl.h>
#else
#include "engine/platform/sdl_library.h"
#endif

namespace engine::gl {

namespace {

void* EntryPoint(const char* name) {
#ifdef __EMSCRIPTEN__
  // The browser's WebGL 2 context, made by the browser platform's window.
  return emscripten_webgl_get_proc_address(name);
#else
  // The window that made the current context has loaded the library already.
  std::string unavailable;
  // Without the library every lookup gives null, so Load stops at the first name in its list and
  // returns "glGetString".
  const SdlFunctions* sdl = LoadSdl(unavailable);
  return sdl ? sdl->GL_GetProcAddress(name) : nullptr;
#endif
}

}  // namespace

std::string Functions::Load() {
#define IRONSINK_GL_LOAD(type, name)                     \
  name = reinterpret_cast<type>(EntryPoint("gl" #name)); \
  if (!name) return "gl" #name;
  IRONSINK_GL_FUNCTIONS(IRONSINK_GL_LOAD)
#undef IRONSINK_GL_LOAD
  return {};
}

GLuint MakeRgbaTexture(const Functions& gl, int width, int height, const void* pixels,
                       int row_pixels) {
  GLuint tex = 0;
  gl.GenTextures(1, &tex);
  gl.BindTexture(GL_TEXTURE_2D, tex);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Row length is context state: a 10 pixel wide image in rows of 16 reads 40 bytes and skips 24,
  // and leaving 16 set would skew later uploads, hence the reset to 0 below.
  if (row_pixels != 0) gl.PixelStorei(GL_UNPACK_ROW_LENGTH, row_pixels);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  if (row_pixels != 0) gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  return tex;
}

}  // namespace engine::gl
