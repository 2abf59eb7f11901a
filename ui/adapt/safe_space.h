// A spacer that takes the size of the unsafe band along one edge of the screen (under a notch,
// over a home bar), in the root canvas's reference units, so that the UI laid out next to it
// keeps clear of the band. It refits whenever the screen's pixel size or its safe area
// changes.
#pragma once

#include <cstdint>

#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"

namespace engine {
class CanvasScaler;
class Screen;
}  // namespace engine

namespace Lib {

class SafeSpace : public engine::Component {
 public:
  enum class SafeAreaType : std::int32_t {
    Top = 0,     // between the safe area's top edge and the screen's top
    Bottom = 1,  // between the screen's bottom and the safe area's bottom edge
    Left = 2,    // between the screen's left and the safe area's left edge
    Right = 3,   // between the safe area's right edge and the screen's right
  };

  SafeAreaType safeAreaType = SafeAreaType::Top;
  int pre_w = 0;
  int pre_h = 0;
  engine::Rect pre_safe{};  // the safe area last fitted to

  // The band's size in pixels; (0, 0) for a value outside the four types.
  static engine::Vec2 GetSize(const engine::Screen& screen, SafeAreaType safeAreaType);
  // The same as fractions of the screen.
  static engine::Vec2 GetSizeScale(const engine::Screen& screen, SafeAreaType safeAreaType);
  // The same in the reference units of `canvasScaler` (on both axes, whatever it matches), in
  // pixels without one.
  static engine::Vec2 GetSizeScaledByCanvasScale(const engine::Screen& screen,
                                                 const engine::CanvasScaler* canvasScaler,
                                                 SafeAreaType safeAreaType);

  void HandleFrame();

  static void Describe(engine::ClassBuilder<SafeSpace>& c) {
    c.Field("safeAreaType", &SafeSpace::safeAreaType);
  }

 private:
  bool CheckUpdateScreenSize();
};

}  // namespace Lib
