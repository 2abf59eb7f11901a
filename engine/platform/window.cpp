/*
 * Runs the game's desktop window on SDL, whose functions are reached through the table LoadSdl
 * returns. The constructor starts video, then makes the window, then the OpenGL context, and the
 * destructor takes them down in reverse. Poll drains SDL's queue, turns key codes into the
 * engine's names and sends mouse and touch positions through one FramedPointer to the Input. The
 * drawable size is cached in Impl by the constructor and by size events; the getters and the
 * pointer mapping read that cache, so it is as fresh as the last Poll.
 */
#include "engine/platform/window.h"

#include "engine/platform/sdl_library.h"
#include "engine/platform/shared_library.h"

#include "engine/platform/address_sanitizer.h"

#if IRONSINK_ADDRESS_SANITIZER
#include <dlfcn.h>
#include <link.h>
#endif

#include <cstdlib>
#include <string>

#include "engine/input/input.h"
#include "engine/platform/framed_pointer.h"
#include "engine/platform/pointer_mapping.h"

namespace engine {
namespace {

// Letters, digits and F1 to F12 are runs of consecutive key codes, so the distance from the run's
// first code gives the name: SDLK_c is 2 past SDLK_a, and 'A' + 2 is "C". An empty result means
// the key has no name, and Poll drops it.
std::string KeyName(const SdlFunctions& sdl, SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z)
    return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
  if (key >= SDLK_0 && key <= SDLK_9)
    return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
  // SDLK_F5 is 4 past SDLK_F1, which gives "F5". The codes from F13 on do not follow F12 directly,
  // so those keys take SDL's name below.
  if (key >= SDLK_F1 && key <= SDLK_F12) return "F" + std::to_string(1 + (key - SDLK_F1));
  switch (key) {
    case SDLK_ESCAPE:
      return "Escape";
    case SDLK_SPACE:
      return "Space";
    case SDLK_RETURN:
    // Without this case the keypad's Enter would reach the game under SDL's own name for it and
    // not act as Return.
    case SDLK_KP_ENTER:
      return "Return";
    case SDLK_TAB:
      return "Tab";
    case SDLK_BACKSPACE:
      return "Backspace";
    case SDLK_UP:
      return "Up";
    case SDLK_DOWN:
      return "Down";
    case SDLK_LEFT:
      return "Left";
    case SDLK_RIGHT:
      return "Right";
    default:
      break;
  }
  // SDL may reuse the buffer behind this pointer at its next call; the returned string holds a
  // copy.
  const char* name = sdl.GetKeyName(key);
  return name ? name : "";
}

// When a window or its context cannot be made: the OpenGL library the video driver opens
// (GLX's on a display; EGL's as well offscreen) that cannot be loaded, or empty. SDL's own
// message for that names no file.
std::string GlLibraryProblem(bool offscreen) {
  struct Needed {
    const char* file;
    const char* package;
  };
  const Needed gl{"libGL.so.1", "libgl1"}, egl{"libEGL.so.1", "libegl1"};
  for (Needed n : {gl, egl}) {
    // This compares pointers, not text. It holds because n is a copy of egl and carries the same
    // pointer; on a display the loop therefore ends after libGL.
    if (!offscreen && n.file == egl.file) break;
    SharedLibrary probe(n.file, "an OpenGL context", n.package);
    if (!probe.loaded()) return probe.error();
  }
  return {};
}

// The reason a window or context failed, with the library behind it when one is missing.
std::string WithGlLibraryProblem(const std::string& why, bool offscreen) {
  // With a library missing, its message comes first and SDL's reason follows in brackets;
  // otherwise SDL's reason stands alone.
  const std::string missing = GlLibraryProblem(offscreen);
  return missing.empty() ? why : missing + " (" + why + ")";
}

#if IRONSINK_ADDRESS_SANITIZER
// Under the address sanitizer: the GL driver keeps a few allocations for the life of the
// process, and unloads its libraries before the leak check at exit runs, which then cannot
// name them. Keeping every loaded library mapped lets the suppressions below match them.
void KeepLoadedLibraries() {
  // RTLD_NOLOAD makes dlopen load nothing new, and RTLD_NODELETE marks the library already there
  // to stay mapped after its last close. Libraries loaded after this call are not covered.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        // The main program is listed with an empty name and needs no pinning.
        if (info->dlpi_name && *info->dlpi_name)
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        // Zero lets the walk go on to the next library; any other value would end it.
        return 0;
      },
      nullptr);
}
#else
void KeepLoadedLibraries() {}
#endif

}  // namespace

#if IRONSINK_ADDRESS_SANITIZER
// What the system's graphics and font libraries keep until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  // The leak checker finds this function by its exact C name. Each line is a pattern matched
  // against the names in a leak's stack, library names included.
  return "leak:swrast_dri.so\n"
         "leak:libgallium\n"
         "leak:libLLVM\n"
         "leak:libEGL_mesa.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libglapi.so\n"
         "leak:libEGL.so\n"
         "leak:libGLdispatch.so\n"
         "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n";
}
#endif

struct Window::Impl {
  const SdlFunctions* sdl_functions = nullptr;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool offscreen = false;
  bool vsync = false;
  bool video_started = false;
  int drawable_w = 0, drawable_h = 0;
  // Has a meaning only while finger_down is true; an id of 0 is not a sign of no finger.
  SDL_FingerID finger = 0;
  bool finger_down = false;
  FramedPointer pointer;  // the whole drawable until the runner sets a frame
  bool frame_set = false;

  // Until SetGameFrame is called the pointer's frame grows and shrinks with the drawable. After
  // that a resize leaves the frame alone, and the caller has to set a new one.
  void UpdateDrawable() {
    sdl_functions->GL_GetDrawableSize(window, &drawable_w, &drawable_h);
    if (!frame_set)
      pointer.SetFrame({0, 0, static_cast<float>(drawable_w), static_cast<float>(drawable_h)});
  }
  // In points, the unit of SDL's mouse positions, which on a high-DPI display differs from the
  // drawable's pixels.
  Vec2 WindowSize() const {
    int w = 0, h = 0;
    sdl_functions->GetWindowSize(window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
  }
  Vec2 Drawable() const { return {static_cast<float>(drawable_w), static_cast<float>(drawable_h)}; }
};

bool Window::DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  // A variable set to an empty string counts as not set.
  return (x && *x) || (wl && *wl);
}

// Call this with no window open: VideoInit and VideoQuit act on the process's one video subsystem.
// A successful try is shut down at once, leaving the constructor to start video itself.
std::optional<std::string> Window::DisplayProblem() {
  // Each display named is tried with its own driver: SDL would otherwise fall back to a
  // driver that shows nothing and play on in an invisible window.
  struct Candidate {
    const char* variable;
    const char* driver;
  };
  if (!DisplayAvailable()) return "no display found";
  std::string unavailable;
  const SdlFunctions* loaded = LoadSdl(unavailable);
  if (!loaded) return unavailable;
  const SdlFunctions& sdl = *loaded;
  // A driver chosen in SDL's own variable is taken as asked.
  if (const char* chosen = std::getenv("SDL_VIDEODRIVER"); chosen && *chosen) {
    // A null driver name leaves the choice to SDL, which reads SDL_VIDEODRIVER.
    if (sdl.VideoInit(nullptr) == 0) {
      sdl.VideoQuit();
      return std::nullopt;
    }
    return std::string("the video driver SDL_VIDEODRIVER=") + chosen + " cannot be started (" +
           sdl.GetError() + ")";
  }
  std::string problems;
  // One display that opens is enough, so a stale DISPLAY does no harm when Wayland starts. If both
  // fail, the text names both, joined by "and".
  for (Candidate c : {Candidate{"DISPLAY", "x11"}, Candidate{"WAYLAND_DISPLAY", "wayland"}}) {
    const char* value = std::getenv(c.variable);
    if (!value || !*value) continue;
    if (sdl.VideoInit(c.driver) == 0) {
      sdl.VideoQuit();
      return std::nullopt;
    }
    if (!problems.empty()) problems += " and ";
    problems += std::string(c.variable) + "=" + value + " (" + sdl.GetError() + ")";
  }
  // At least one problem is listed here, since DisplayAvailable found one of the same two
  // variables set.
  return "the display " + problems + " cannot be opened";
}

// A constructor that throws does not run ~Window, so each failure after video has started must
// undo the earlier steps itself before throwing.
Window::Window(const WindowOptions& options) : impl_(std::make_unique<Impl>()) {
  std::string unavailable;
  impl_->sdl_functions = LoadSdl(unavailable);
  if (!impl_->sdl_functions) throw WindowError(unavailable);
  const SdlFunctions& sdl = *impl_->sdl_functions;
  impl_->offscreen = options.offscreen;
  // Hints have to be set before InitSubSystem, which picks the video driver.
  if (options.offscreen) sdl.SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  // Touches are handled as touches; the mouse events made from them would count twice.
  sdl.SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // The other direction: a click turned into a finger event would press pointer 0 a second time.
  sdl.SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (sdl.InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw WindowError(std::string("no video: ") + sdl.GetError());
  impl_->video_started = true;
  // The attributes must be set before CreateWindow, because SDL chooses the window's pixel format
  // from them.
  sdl.GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  sdl.GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  sdl.GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  sdl.GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  sdl.GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  sdl.GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  sdl.GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  sdl.GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (!options.offscreen) flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  impl_->window = sdl.CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
  if (!impl_->window) {
    // Copied before the clean-up, whose own SDL calls could replace the message.
    std::string why = sdl.GetError();
    sdl.QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    impl_->video_started = false;
    throw WindowError("cannot open a window: " + WithGlLibraryProblem(why, options.offscreen));
  }
  impl_->context = sdl.GL_CreateContext(impl_->window);
  if (!impl_->context) {
    std::string why = sdl.GetError();
    sdl.DestroyWindow(impl_->window);
    impl_->window = nullptr;
    sdl.QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    impl_->video_started = false;
    throw WindowError(
        "no OpenGL 3.3 core context (" +
        std::string(sdl.GetCurrentVideoDriver() ? sdl.GetCurrentVideoDriver() : "no driver") +
        "): " + WithGlLibraryProblem(why, options.offscreen));
  }
  sdl.GL_MakeCurrent(impl_->window, impl_->context);
  // Done once the context is current, when the driver's libraries are loaded.
  KeepLoadedLibraries();
  // The swap interval belongs to the current context, so this follows GL_MakeCurrent. Asking for
  // vsync offscreen, or on a driver that refuses interval 1, leaves vsync false and the interval
  // is set to 0.
  impl_->vsync = options.vsync && !options.offscreen && sdl.GL_SetSwapInterval(1) == 0;
  if (!impl_->vsync) sdl.GL_SetSwapInterval(0);
  impl_->UpdateDrawable();
}

Window::~Window() {
  const SdlFunctions& sdl = *impl_->sdl_functions;
  if (impl_->context) sdl.GL_DeleteContext(impl_->context);
  if (impl_->window) sdl.DestroyWindow(impl_->window);
  if (impl_->video_started) sdl.QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int Window::drawable_width() const {
  return impl_->drawable_w;
}
int Window::drawable_height() const {
  return impl_->drawable_h;
}
Vec2 Window::drawable_size() const {
  return impl_->Drawable();
}
Rect Window::safe_area() const {
  return {0, 0, static_cast<float>(impl_->drawable_w), static_cast<float>(impl_->drawable_h)};
}
float Window::pixel_ratio() const {
  // A window 540 points wide with a drawable of 1080 pixels gives 2. A width of zero gives 1,
  // which avoids a division by zero.
  const Vec2 points = impl_->WindowSize();
  return points.x > 0 && impl_->drawable_w > 0 ? impl_->drawable_w / points.x : 1.0f;
}
void Window::SetGameFrame(Rect frame) {
  impl_->frame_set = true;
  impl_->pointer.SetFrame(frame);
}
Rect Window::game_frame() const {
  return impl_->pointer.frame();
}
bool Window::offscreen() const {
  return impl_->offscreen;
}
bool Window::vsync() const {
  return impl_->vsync;
}

// Asks about the display the window is on now, so the answer can change when the window is moved
// to another monitor.
int Window::refresh_rate() const {
  const SdlFunctions& sdl = *impl_->sdl_functions;
  SDL_DisplayMode mode;
  int display = sdl.GetWindowDisplayIndex(impl_->window);
  if (display < 0 || sdl.GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

std::string Window::driver() const {
  const char* d = impl_->sdl_functions->GetCurrentVideoDriver();
  return d ? d : "";
}

// Events are handled in queue order, so the input sees them as they happened. The flags in the
// result only add up: losing and regaining focus within one poll sets both.
WindowEvents Window::Poll(Input& input) {
  WindowEvents out;
  SDL_Event e;
  while (impl_->sdl_functions->PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        out.quit = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) out.quit = true;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          out.focus_lost = true;
          input.FeedFocus(false);
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          out.focus_gained = true;
          input.FeedFocus(true);
        }
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESIZED) {
          // One resize can bring both event types. Comparing the sizes reports only a real change
          // of pixels, and the second event does not clear the flag set by the first.
          int w = impl_->drawable_w, h = impl_->drawable_h;
          impl_->UpdateDrawable();
          if (w != impl_->drawable_w || h != impl_->drawable_h) out.resized = true;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          impl_->pointer.Down(input, WindowPointToScreen({static_cast<float>(e.button.x),
                                                          static_cast<float>(e.button.y)},
                                                         impl_->WindowSize(), impl_->Drawable()));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
          impl_->pointer.Up(input, WindowPointToScreen({static_cast<float>(e.button.x),
                                                        static_cast<float>(e.button.y)},
                                                       impl_->WindowSize(), impl_->Drawable()));
        }
        break;
      case SDL_MOUSEMOTION:
        // While a finger holds pointer 0, mouse motion would drag it away from the finger.
        if (e.motion.which != SDL_TOUCH_MOUSEID && !impl_->finger_down)
          impl_->pointer.Move(input, WindowPointToScreen({static_cast<float>(e.motion.x),
                                                          static_cast<float>(e.motion.y)},
                                                         impl_->WindowSize(), impl_->Drawable()));
        break;
      case SDL_FINGERDOWN:
        // A second finger is ignored while the first is down, and its later events fail the id
        // check. Once the first lifts, a new touch is needed to press again.
        if (!impl_->finger_down) {
          impl_->finger_down = true;
          impl_->finger = e.tfinger.fingerId;
          // SDL gives touches as fractions of the window, so the drawable size is enough to place
          // them: x 0.5 on a width of 1080 is pixel 540.
          impl_->pointer.Down(input, TouchToScreen({e.tfinger.x, e.tfinger.y}, impl_->Drawable()));
        }
        break;
      case SDL_FINGERMOTION:
        if (impl_->finger_down && e.tfinger.fingerId == impl_->finger)
          impl_->pointer.Move(input, TouchToScreen({e.tfinger.x, e.tfinger.y}, impl_->Drawable()));
        break;
      case SDL_FINGERUP:
        if (impl_->finger_down && e.tfinger.fingerId == impl_->finger) {
          impl_->finger_down = false;
          impl_->pointer.Up(input, TouchToScreen({e.tfinger.x, e.tfinger.y}, impl_->Drawable()));
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // A held key is fed as one press and one release; the system's key repeats are dropped.
        if (!e.key.repeat) {
          std::string name = KeyName(*impl_->sdl_functions, e.key.keysym.sym);
          if (!name.empty()) input.FeedKey(name, e.type == SDL_KEYDOWN);
        }
        break;
      default:
        break;
    }
  }
  return out;
}

void Window::Present() {
  impl_->sdl_functions->GL_SwapWindow(impl_->window);
}

}  // namespace engine
