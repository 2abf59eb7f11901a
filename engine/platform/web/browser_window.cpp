// The window of the browser build: the page's canvas (#canvas) with a WebGL 2 context, its
// touches, mouse and keys, and the page's visibility as the window's focus. The canvas fills
// the page; the drawable is its laid-out size in device pixels, followed each poll, and the
// game's frame in it (SetGameFrame, engine/view/screen_frame.h) is where the pointer is fed.
//
// The focus: the page hidden is the focus lost (fed with the first poll after it; a hidden page
// gets no animation frames, so that may be when it is shown again). The page shown again gives
// the focus back at the player's first touch, click or key on it, as a click gives a desktop
// window the focus, so that the game waits behind its pause card until then.
//
// The safe area: the page's safe-area insets (CSS env(safe-area-inset-*), which the page puts
// on its #insets element's padding), followed each poll; a change of them counts as a resize.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>

#include "engine/input/input.h"
#include "engine/platform/framed_pointer.h"
#include "engine/platform/pointer_mapping.h"
#include "engine/platform/window.h"

namespace engine {
namespace {

constexpr const char* kCanvas = "#canvas";

// JavaScript, kept as written.
// clang-format off
// The page's safe-area insets in CSS pixels (top, right, bottom, left) into `out`; zeros on a
// page without the #insets element.
EM_JS(void, ironsink_page_insets, (double* out), {
  const probe = document.getElementById("insets");
  const style = probe ? getComputedStyle(probe) : null;
  const sides = ["paddingTop", "paddingRight", "paddingBottom", "paddingLeft"];
  for (let i = 0; i < 4; ++i) HEAPF64[(out >> 3) + i] = style ? parseFloat(style[sides[i]]) || 0 : 0;
});
// clang-format on

// The engine's key name for a KeyboardEvent code ("KeyA", "Digit1", "ArrowUp", ...); the code
// itself for any other key.
std::string KeyName(const std::string& code) {
  if (code.size() == 4 && code.starts_with("Key")) return code.substr(3);
  if (code.size() == 6 && code.starts_with("Digit")) return code.substr(5);
  if (code.size() >= 2 && code[0] == 'F' &&
      code.find_first_not_of("0123456789", 1) == std::string::npos)
    return code;
  if (code == "Enter" || code == "NumpadEnter") return "Return";
  if (code.starts_with("Arrow")) return code.substr(5);
  return code;  // Escape, Space, Tab and Backspace have the engine's names already
}

// What the page's event handlers saw since the last poll, in order.
struct PageEvent {
  enum Kind { kDown, kMove, kUp, kKeyDown, kKeyUp, kHidden, kShown } kind;
  Vec2 css{};  // pointer position in CSS pixels from the canvas's top-left
  std::string key;
};

}  // namespace

struct Window::Impl {
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  int drawable_w = 0, drawable_h = 0;
  double css_w = 0, css_h = 0;
  Rect safe{0, 0, 0, 0};  // drawable pixels, origin at the bottom-left
  std::deque<PageEvent> events;
  bool mouse_down = false;
  long finger = -1;       // the touch that is pointer 0, -1 when none
  FramedPointer pointer;  // the whole drawable until the runner sets a frame
  bool frame_set = false;
  bool hidden = false;
  bool focused = true;  // as fed to the input

  // Follows the canvas's laid-out size and the page's insets; returns whether the drawable or
  // its safe area changed.
  bool UpdateDrawable() {
    emscripten_get_element_css_size(kCanvas, &css_w, &css_h);
    const double ratio = emscripten_get_device_pixel_ratio();
    int w = static_cast<int>(std::lround(css_w * ratio));
    int h = static_cast<int>(std::lround(css_h * ratio));
    if (w < 1 || h < 1) return false;  // not laid out (hidden)
    const Rect now_safe = SafeArea(w, h, ratio);
    if (w == drawable_w && h == drawable_h && now_safe == safe) return false;
    safe = now_safe;
    if (w == drawable_w && h == drawable_h) return true;
    emscripten_set_canvas_element_size(kCanvas, w, h);
    drawable_w = w;
    drawable_h = h;
    if (!frame_set) pointer.SetFrame({0, 0, static_cast<float>(w), static_cast<float>(h)});
    return true;
  }
  // The drawable less the page's insets, in whole pixels (an inset's part pixel counts whole).
  static Rect SafeArea(int w, int h, double ratio) {
    double inset[4] = {0, 0, 0, 0};  // top, right, bottom, left
    ironsink_page_insets(inset);
    auto px = [ratio](double css) { return std::max(0.0, std::ceil(css * ratio - 1e-6)); };
    const double top = px(inset[0]), right = px(inset[1]), bottom = px(inset[2]),
                 left = px(inset[3]);
    const double sw = std::max(1.0, w - left - right), sh = std::max(1.0, h - top - bottom);
    return {static_cast<float>(std::min(left, w - 1.0)),
            static_cast<float>(std::min(bottom, h - 1.0)), static_cast<float>(sw),
            static_cast<float>(sh)};
  }
  Vec2 ToScreen(Vec2 css) const {
    return WindowPointToScreen(css, {static_cast<float>(css_w), static_cast<float>(css_h)},
                               {static_cast<float>(drawable_w), static_cast<float>(drawable_h)});
  }

  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    auto* self = static_cast<Impl*>(data);
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    const Vec2 at{static_cast<float>(e->targetX), static_cast<float>(e->targetY)};
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
      self->mouse_down = true;
      self->events.push_back({PageEvent::kDown, at, {}});
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
      if (!self->mouse_down) return EM_FALSE;
      self->mouse_down = false;
      self->events.push_back({PageEvent::kUp, at, {}});
    } else if (self->finger < 0) {
      self->events.push_back({PageEvent::kMove, at, {}});
    }
    return EM_TRUE;
  }

  static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
    auto* self = static_cast<Impl*>(data);
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      if (!t.isChanged) continue;
      const Vec2 at{static_cast<float>(t.targetX), static_cast<float>(t.targetY)};
      if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
        if (self->finger >= 0) continue;  // the first finger only is pointer 0
        self->finger = t.identifier;
        self->events.push_back({PageEvent::kDown, at, {}});
      } else if (t.identifier == self->finger) {
        if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
          self->events.push_back({PageEvent::kMove, at, {}});
        } else {  // end or cancel
          self->finger = -1;
          self->events.push_back({PageEvent::kUp, at, {}});
        }
      }
    }
    return EM_TRUE;  // no mouse events made from the touches, no scrolling or zooming
  }

  static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* data) {
    auto* self = static_cast<Impl*>(data);
    if (e->repeat) return EM_TRUE;
    const std::string name = KeyName(e->code);
    if (name.empty()) return EM_FALSE;
    self->events.push_back(
        {type == EMSCRIPTEN_EVENT_KEYDOWN ? PageEvent::kKeyDown : PageEvent::kKeyUp, {}, name});
    // The browser keeps its own keys (reload, developer tools); the game's are its own.
    return name != "F5" && name != "F12";
  }

  static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
    static_cast<Impl*>(data)->events.push_back(
        {e->hidden ? PageEvent::kHidden : PageEvent::kShown, {}, {}});
    return EM_FALSE;
  }
};

bool Window::DisplayAvailable() {
  return true;  // the page
}

std::optional<std::string> Window::DisplayProblem() {
  return std::nullopt;
}

Window::Window(const WindowOptions& options) : impl_(std::make_unique<Impl>()) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.antialias = EM_FALSE;
  // Screenshots and the page's own pictures read the frame after it was shown.
  attributes.preserveDrawingBuffer = EM_TRUE;
  impl_->context = emscripten_webgl_create_context(kCanvas, &attributes);
  if (impl_->context <= 0)
    throw WindowError("this browser gives the page no WebGL 2 context (error " +
                      std::to_string(impl_->context) + ")");
  emscripten_webgl_make_context_current(impl_->context);
  emscripten_set_window_title(options.title.c_str());
  impl_->UpdateDrawable();

  Impl* self = impl_.get();
  emscripten_set_mousedown_callback(kCanvas, self, EM_TRUE, &Impl::OnMouse);
  // Moves and releases are heard on the whole page, so a drag that leaves the canvas ends.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, EM_TRUE,
                                    &Impl::OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, EM_TRUE, &Impl::OnMouse);
  emscripten_set_touchstart_callback(kCanvas, self, EM_TRUE, &Impl::OnTouch);
  emscripten_set_touchmove_callback(kCanvas, self, EM_TRUE, &Impl::OnTouch);
  emscripten_set_touchend_callback(kCanvas, self, EM_TRUE, &Impl::OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, self, EM_TRUE, &Impl::OnTouch);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, &Impl::OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, &Impl::OnKey);
  emscripten_set_visibilitychange_callback(self, EM_TRUE, &Impl::OnVisibility);
}

Window::~Window() {
  for (auto target : {kCanvas, EMSCRIPTEN_EVENT_TARGET_DOCUMENT, EMSCRIPTEN_EVENT_TARGET_WINDOW}) {
    emscripten_set_mousedown_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchstart_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_keydown_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback(target, nullptr, EM_TRUE, nullptr);
  }
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
  if (impl_->context > 0) emscripten_webgl_destroy_context(impl_->context);
}

int Window::drawable_width() const {
  return impl_->drawable_w;
}
int Window::drawable_height() const {
  return impl_->drawable_h;
}
float Window::pixel_ratio() const {
  return static_cast<float>(emscripten_get_device_pixel_ratio());
}
Vec2 Window::drawable_size() const {
  return {static_cast<float>(impl_->drawable_w), static_cast<float>(impl_->drawable_h)};
}
Rect Window::safe_area() const {
  return impl_->safe;
}
void Window::SetGameFrame(Rect frame) {
  impl_->frame_set = true;
  impl_->pointer.SetFrame(frame);
}
Rect Window::game_frame() const {
  return impl_->pointer.frame();
}
bool Window::offscreen() const {
  return false;
}
bool Window::vsync() const {
  return true;  // the browser's animation frames follow the display
}
int Window::refresh_rate() const {
  return 0;  // the browser does not tell
}
std::string Window::driver() const {
  return "browser";
}

WindowEvents Window::Poll(Input& input) {
  WindowEvents out;
  out.resized = impl_->UpdateDrawable();
  while (!impl_->events.empty()) {
    PageEvent e = std::move(impl_->events.front());
    impl_->events.pop_front();
    Impl& w = *impl_;
    // The player's first gesture on the page shown again brings the focus back.
    const bool gesture = e.kind == PageEvent::kDown || e.kind == PageEvent::kKeyDown;
    if (gesture && !w.hidden && !w.focused) {
      w.focused = true;
      out.focus_gained = true;
      input.FeedFocus(true);
    }
    switch (e.kind) {
      case PageEvent::kDown:
        w.pointer.Down(input, w.ToScreen(e.css));
        break;
      case PageEvent::kMove:
        w.pointer.Move(input, w.ToScreen(e.css));
        break;
      case PageEvent::kUp:
        w.pointer.Up(input, w.ToScreen(e.css));
        break;
      case PageEvent::kKeyDown:
      case PageEvent::kKeyUp:
        input.FeedKey(e.key, e.kind == PageEvent::kKeyDown);
        break;
      case PageEvent::kHidden:
        w.hidden = true;
        if (w.focused) {
          w.focused = false;
          out.focus_lost = true;
          input.FeedFocus(false);
        }
        break;
      case PageEvent::kShown:
        w.hidden = false;
        break;
    }
  }
  return out;
}

void Window::Present() {
  // The browser shows the canvas when the animation frame's callback returns.
}

}  // namespace engine
