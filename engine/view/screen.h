// The screen the game shows on: its size in pixels, the safe area free of cut-outs and system
// bars (pixels, origin at the bottom-left, y up), and the orientation the game asks for. The
// target frame rate is the time service's (Time::SetTargetFrameRate).
//
// Reached from code as runtime().Service<engine::Screen>(); a headless run sets it from the
// command line, the window sets it from the device.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine {

class Runtime;

// Stored as its number.
enum class ScreenOrientation : std::int32_t {
  kPortrait = 1,
  kPortraitFlipped = 2,
  kLandscape = 3,
  kLandscapeFlipped = 4,
  kFollowDevice = 5,
};

class Screen {
 public:
  static constexpr int kMaxSide = 16384;
  static constexpr int kDefaultWidth = 1080;
  static constexpr int kDefaultHeight = 1920;

  explicit Screen(Runtime& runtime);

  int width() const { return width_; }
  int height() const { return height_; }
  Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  // The whole screen unless a safe area was set.
  Rect safe_area() const { return safe_area_ ? *safe_area_ : Rect{0, 0, size().x, size().y}; }
  ScreenOrientation orientation() const { return orientation_; }

  // Throws std::invalid_argument unless both sides are from 1 to kMaxSide. A safe area set
  // before is clipped to the new screen.
  void SetSize(int width, int height);
  // Throws std::invalid_argument, naming the rectangle, when it has a negative size or does not
  // lie inside the screen. Nothing changes then.
  void SetSafeArea(Rect area);
  // Why `area` cannot be the safe area of a `width` x `height` screen, or nothing when it can (the
  // check SetSafeArea makes, for readers that refuse a safe area before a run starts).
  static std::optional<std::string> SafeAreaProblem(Rect area, int width, int height);
  // Back to the whole screen.
  void ClearSafeArea();
  // Headless runs keep the size they were given; the window turns the device.
  void SetOrientation(ScreenOrientation orientation) { orientation_ = orientation; }

  int target_frame_rate() const;
  void SetTargetFrameRate(int fps);

  // Grows by one at every change of the size or the safe area.
  std::uint64_t version() const { return version_; }
  // Told after every change of the size or the safe area.
  void AddChangeListener(std::function<void()> listener) {
    listeners_.push_back(std::move(listener));
  }

 private:
  void Changed();

  Runtime& runtime_;
  int width_ = kDefaultWidth;
  int height_ = kDefaultHeight;
  std::optional<Rect> safe_area_;
  ScreenOrientation orientation_ = ScreenOrientation::kPortrait;
  std::uint64_t version_ = 0;
  std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
