/*
 * Keeps the screen's size and optional safe area consistent with each other and tells listeners
 * when either changes. The setters check their input first, return early when nothing would
 * differ, then store the new values and end in Changed(). The frame rate calls go straight to the
 * runtime's time service and touch no state here.
 */
#include "engine/view/screen.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/loop/runtime.h"

namespace engine {
namespace {

std::string Describe(Rect r) {
  // std::to_string writes six decimals, so 12.5 comes as "12.500000" and is cut to "12.5"; 1080 is
  // cut to "1080." and then loses its point.
  auto n = [](float v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  };
  return n(r.x) + "," + n(r.y) + "," + n(r.width) + "," + n(r.height);
}

}  // namespace

Screen::Screen(Runtime& runtime) : runtime_(runtime) {}

void Screen::SetSize(int width, int height) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
    throw std::invalid_argument("a screen of " + std::to_string(width) + "x" +
                                std::to_string(height) + " pixels: each side must be from 1 to " +
                                std::to_string(kMaxSide));
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  // Clips both corners: an area from y 100 to 1900 on a screen now 1000 high ends at 1000. A
  // later, larger screen does not restore the lost part.
  if (safe_area_) {
    Vec2 lo{std::clamp(safe_area_->x, 0.0f, size().x), std::clamp(safe_area_->y, 0.0f, size().y)};
    Vec2 hi{std::clamp(safe_area_->x_max(), 0.0f, size().x),
            std::clamp(safe_area_->y_max(), 0.0f, size().y)};
    safe_area_ = Rect::FromMinMax(lo, hi);
  }
  Changed();
}

std::optional<std::string> Screen::SafeAreaProblem(Rect a, int width, int height) {
  const float tolerance = 1e-3f;
  // The negated comparisons also refuse NaN, which `a.width < 0` would let through.
  if (!(a.width >= 0) || !(a.height >= 0) || !(a.x >= 0) || !(a.y >= 0) ||
      a.x_max() > static_cast<float>(width) + tolerance ||
      a.y_max() > static_cast<float>(height) + tolerance)
    return "the safe area " + Describe(a) + " does not lie inside the " + std::to_string(width) +
           "x" + std::to_string(height) + " screen";
  return std::nullopt;
}

void Screen::SetSafeArea(Rect a) {
  if (auto problem = SafeAreaProblem(a, width_, height_)) throw std::invalid_argument(*problem);
  if (safe_area_ && *safe_area_ == a) return;
  safe_area_ = a;
  Changed();
}

void Screen::ClearSafeArea() {
  if (!safe_area_) return;
  safe_area_.reset();
  Changed();
}

int Screen::target_frame_rate() const {
  return runtime_.time().target_frame_rate();
}
void Screen::SetTargetFrameRate(int fps) {
  runtime_.time().SetTargetFrameRate(fps);
}

void Screen::Changed() {
  // Raised first, so a listener that reads version() sees the new number.
  ++version_;
  for (std::size_t i = 0; i < listeners_.size(); ++i)
    listeners_[i]();
}

}  // namespace engine
