/*
 * Draws label text through SDL's font library into white pictures and keeps them as textures
 * between frames. The constructor obtains the font library and SDL, starts the library and opens a
 * first font; if one of these steps fails, font_ok stays false and lookups come back empty. Get
 * turns its arguments into a Key and either returns the stored picture or draws, converts and
 * uploads a new one, stamping it with the current frame number. EndFrame advances that number and
 * drops pictures whose stamp has grown too old, so the cache shrinks only if it is called
 * regularly.
 */
#include "engine/render/internal/text_cache.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/platform/sdl_library.h"
#ifndef __EMSCRIPTEN__
#include "engine/platform/shared_library.h"
#endif
#include "engine/render/font_finder.h"
#include "engine/render/internal/gl_functions.h"
#include "engine/render/text_library.h"

namespace engine {
namespace {

// Counted in EndFrame calls, so the time depends on the frame rate: three seconds at 60 frames a
// second.
constexpr std::int64_t kKeepFrames = 180;
constexpr int kMinPixelSize = 4;
constexpr int kMaxPixelSize = 400;

// Holds the values after Get has clamped them, so requests that differ only beyond the limits
// share a picture: pixel sizes 1 and 4 both become 4.
struct Key {
  std::string text;
  int pixel_size;
  int wrap_width;
  int align;
  bool operator==(const Key&) const = default;
};

struct KeyHash {
  std::size_t operator()(const Key& k) const {
    std::size_t h = std::hash<std::string>()(k.text);
    h ^= static_cast<std::size_t>(k.pixel_size) * 0x9e3779b97f4a7c15ull;
    h ^= static_cast<std::size_t>(k.wrap_width) * 0xc2b2ae3d27d4eb4full;
    h ^= static_cast<std::size_t>(k.align) << 7;
    return h;
  }
};

// A texture of 0 marks a text that could not be drawn; the entry stays so that the attempt is not
// repeated every frame.
struct Entry {
  TextImage image;
  std::int64_t last_used = 0;
};

// The font library's entry points, the library opened at run time with the first text cache:
// a run that draws no picture never loads it.
#define IRONSINK_TTF_FUNCTIONS(X) \
  X(Init)                         \
  X(Quit)                         \
  X(OpenFontIndex)                \
  X(CloseFont)                    \
  X(GlyphIsProvided32)            \
  X(SetFontWrappedAlign)          \
  X(RenderUTF8_Blended_Wrapped)

// One pointer per name in the list above, typed from the library's own declaration. decltype does
// not call or link the function.
struct TtfFunctions {
#define IRONSINK_TTF_FIELD(name) decltype(&::TTF_##name) name = nullptr;
  IRONSINK_TTF_FUNCTIONS(IRONSINK_TTF_FIELD)
#undef IRONSINK_TTF_FIELD
};

#ifdef __EMSCRIPTEN__
// The browser build links the font library into its module.
struct LoadedTtf {
  TtfFunctions functions;
  bool complete = true;

  LoadedTtf() {
#define IRONSINK_TTF_LINKED(name) functions.name = &::TTF_##name;
    IRONSINK_TTF_FUNCTIONS(IRONSINK_TTF_LINKED)
#undef IRONSINK_TTF_LINKED
  }
  std::string error() const {
    return {};
  }
};
#else
struct LoadedTtf {
  SharedLibrary library{"libSDL2_ttf-2.0.so.0", "the text in pictures", "libsdl2-ttf-2.0-0"};
  TtfFunctions functions;
  bool complete = false;

  // The return inside the macro leaves at the first name that does not resolve, so `complete`
  // turns true only with every pointer filled.
  LoadedTtf() {
    if (!library.loaded()) return;
#define IRONSINK_TTF_RESOLVE(name)                                                           \
  functions.name = reinterpret_cast<decltype(functions.name)>(library.Symbol("TTF_" #name)); \
  if (!functions.name) return;
    IRONSINK_TTF_FUNCTIONS(IRONSINK_TTF_RESOLVE)
#undef IRONSINK_TTF_RESOLVE
    complete = true;
  }
  const std::string& error() const {
    return library.error();
  }
};
#endif

// The process's one copy of the font library, or null (`error` says why).
const TtfFunctions* LoadTtf(std::string& error) {
  // A local static is built on the first call and once only, so a failed load is remembered too
  // and not tried again.
  static const LoadedTtf loaded;
  if (!loaded.complete) {
    error = loaded.error();
    return nullptr;
  }
  return &loaded.functions;
}

}  // namespace

std::optional<std::string> TextLibraryProblem() {
  std::string unavailable;
  if (LoadTtf(unavailable)) return std::nullopt;
  return unavailable;
}

struct TextCache::Impl {
  gl::Functions& gl;
  Log& log;
  const TtfFunctions* ttf = nullptr;
  const SdlFunctions* sdl = nullptr;
  bool ttf_ready = false;
  std::vector<FontFile> files;
  std::size_t file_index = 0;  // the first file that opened
  bool font_ok = false;
  std::map<int, TTF_Font*> fonts;  // by pixel size
  std::unordered_map<Key, Entry, KeyHash> entries;
  std::int64_t frame = 0;

  Impl(gl::Functions& g, Log& l) : gl(g), log(l) {}

  // Opens each size once. The search starts at file_index, so files that failed earlier are
  // skipped and new sizes come from the same file while it opens. A failure is not stored.
  TTF_Font* FontOfSize(int size) {
    if (auto it = fonts.find(size); it != fonts.end()) return it->second;
    for (std::size_t i = file_index; i < files.size(); ++i) {
      TTF_Font* f = ttf->OpenFontIndex(files[i].path.c_str(), size, files[i].face_index);
      if (f) {
        file_index = i;
        fonts[size] = f;
        return f;
      }
    }
    return nullptr;
  }

  void Release(Entry& e) {
    if (e.image.texture) gl.DeleteTextures(1, &e.image.texture);
    e.image.texture = 0;
  }
};

TextCache::TextCache(gl::Functions& gl, Log& log) : impl_(std::make_unique<Impl>(gl, log)) {
  std::string unavailable;
  impl_->ttf = LoadTtf(unavailable);
  // SDL is asked for only when the font library is there, so `unavailable` keeps the font
  // library's reason if that failed.
  if (impl_->ttf) impl_->sdl = LoadSdl(unavailable);
  if (!impl_->ttf || !impl_->sdl) {
    log.Error("render: " + unavailable + "; text labels stay blank");
    return;
  }
  if (impl_->ttf->Init() != 0) {
    // The font library reports through SDL's error text.
    log.Error(std::string("render: the font library did not start: ") + impl_->sdl->GetError() +
              "; text labels stay blank");
    return;
  }
  impl_->ttf_ready = true;
  impl_->files = FindFontFiles();
  // Settles which file is used and whether there is one at all; Covers asks for the same size and
  // gets this font back.
  impl_->font_ok = impl_->FontOfSize(24) != nullptr;
  if (!impl_->font_ok) log.Error("render: " + NoFontMessage());
}

TextCache::~TextCache() {
  for (auto& [key, e] : impl_->entries)
    impl_->Release(e);
  // Fonts must be closed while the library is still running, so this comes before Quit.
  for (auto& [size, f] : impl_->fonts)
    impl_->ttf->CloseFont(f);
  if (impl_->ttf_ready) impl_->ttf->Quit();
}

bool TextCache::has_font() const {
  return impl_->font_ok;
}

bool TextCache::Covers(const std::string& text) {
  if (!impl_->font_ok) return false;
  TTF_Font* font = impl_->FontOfSize(24);
  if (!font) return false;
  // Decode UTF-8 by hand; a broken sequence counts as not covered.
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits tell how many bytes follow: 0xC3 >> 5 is 6, so one. A stray
    // continuation byte such as 0x80 gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0) return false;
    // Drops the length bits. For the bytes C3 A9: 0xC3 & 0x1f is 3, then (3 << 6) | 0x29 is 0xE9.
    Uint32 code = extra == 0 ? c : c & (0x3f >> extra);
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= text.size()) return false;
      unsigned char d = static_cast<unsigned char>(text[i + k]);
      if ((d >> 6) != 2) return false;
      code = (code << 6) | (d & 0x3f);
    }
    i += 1 + extra;
    // Control characters such as line breaks need no glyph and count as covered.
    if (code >= 0x20 && !impl_->ttf->GlyphIsProvided32(font, code)) return false;
  }
  return true;
}

std::size_t TextCache::size() const {
  return impl_->entries.size();
}

const TextImage* TextCache::Get(const std::string& text, int pixel_size, int wrap_width,
                                TextLineAlign align) {
  if (text.empty() || !impl_->font_ok) return nullptr;
  pixel_size = std::clamp(pixel_size, kMinPixelSize, kMaxPixelSize);
  wrap_width = std::max(0, wrap_width);
  Key key{text, pixel_size, wrap_width, static_cast<int>(align)};
  auto it = impl_->entries.find(key);
  if (it != impl_->entries.end()) {
    it->second.last_used = impl_->frame;
    return it->second.image.texture ? &it->second.image : nullptr;
  }
  // Stored before drawing, so a failure below leaves texture 0 and the next Get returns null from
  // the branch above. Later inserts do not move map entries, so the returned pointer holds until
  // the entry is erased.
  Entry& e = impl_->entries[key];
  e.last_used = impl_->frame;
  TTF_Font* font = impl_->FontOfSize(pixel_size);
  if (!font) return nullptr;
  // Alignment is a setting of the font object, which labels of this size share, so it is set
  // before each drawing.
  impl_->ttf->SetFontWrappedAlign(font, align == TextLineAlign::kCenter  ? TTF_WRAPPED_ALIGN_CENTER
                                        : align == TextLineAlign::kRight ? TTF_WRAPPED_ALIGN_RIGHT
                                                                         : TTF_WRAPPED_ALIGN_LEFT);
  SDL_Surface* drawn = impl_->ttf->RenderUTF8_Blended_Wrapped(
      font, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrap_width));
  if (!drawn) return nullptr;
  SDL_Surface* rgba = impl_->sdl->ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
  impl_->sdl->FreeSurface(drawn);
  if (!rgba) return nullptr;
  gl::Functions& gl = impl_->gl;
  // The pitch counts bytes and may include padding; divided by 4 it is the row length in pixels.
  GLuint tex = gl::MakeRgbaTexture(gl, rgba->w, rgba->h, rgba->pixels, rgba->pitch / 4);
  e.image = {tex, rgba->w, rgba->h};
  impl_->sdl->FreeSurface(rgba);
  return &e.image;
}

void TextCache::EndFrame() {
  ++impl_->frame;
  for (auto it = impl_->entries.begin(); it != impl_->entries.end();) {
    // A picture last used in frame 10 goes when the counter reaches 191.
    if (impl_->frame - it->second.last_used > kKeepFrames) {
      impl_->Release(it->second);
      it = impl_->entries.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
