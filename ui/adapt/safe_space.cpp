/*
 * Sizes a UI rectangle to the band between one screen edge and the safe area. Each frame the
 * screen is compared with the values last recorded; on a change the band is measured in pixels,
 * turned into fractions of the screen, multiplied by the root canvas scaler's reference resolution
 * and written as the rectangle's size delta.
 */
#include "ui/adapt/safe_space.h"

#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/ui_rect.h"
#include "engine/view/screen.h"
#include "ui/adapt/rect_transform_util.h"
#include "ui/adapt/simple_safe_area.h"

namespace Lib {

// The safe area's origin is at the bottom-left, so Bottom is simply its y and Top is what remains
// above it: on a 1080 by 1920 screen with y 60 and height 1740, Bottom is 60 high and Top 120.
engine::Vec2 SafeSpace::GetSize(const engine::Screen& screen, SafeAreaType safeAreaType) {
  engine::Rect safe = SimpleSafeArea::GetSafeArea(screen);
  float w = static_cast<float>(screen.width());
  float h = static_cast<float>(screen.height());
  switch (safeAreaType) {
    case SafeAreaType::Top:
      return {safe.width, h - (safe.y + safe.height)};
    case SafeAreaType::Bottom:
      return {safe.width, safe.y};
    case SafeAreaType::Left:
      return {safe.x, safe.height};
    case SafeAreaType::Right:
      return {w - (safe.x + safe.width), safe.height};
  }
  return {0, 0};
}

engine::Vec2 SafeSpace::GetSizeScale(const engine::Screen& screen, SafeAreaType safeAreaType) {
  engine::Vec2 size = GetSize(screen, safeAreaType);
  return {size.x / static_cast<float>(screen.width()),
          size.y / static_cast<float>(screen.height())};
}

engine::Vec2 SafeSpace::GetSizeScaledByCanvasScale(const engine::Screen& screen,
                                                   const engine::CanvasScaler* canvasScaler,
                                                   SafeAreaType safeAreaType) {
  engine::Vec2 s = GetSizeScale(screen, safeAreaType);
  // A 120-pixel band on a 1920-high screen is 0.0625 of it, which makes 80 units at a reference
  // height of 1280.
  if (canvasScaler)
    return {s.x * canvasScaler->reference_resolution_.x,
            s.y * canvasScaler->reference_resolution_.y};
  return {s.x * static_cast<float>(screen.width()), s.y * static_cast<float>(screen.height())};
}

// Returning true also records the new values, so a second call in the same frame returns false.
bool SafeSpace::CheckUpdateScreenSize() {
  const auto& screen = runtime().Service<engine::Screen>();
  if (screen.width() == pre_w && screen.height() == pre_h && screen.safe_area() == pre_safe)
    return false;
  pre_w = screen.width();
  pre_h = screen.height();
  pre_safe = screen.safe_area();
  return true;
}

void SafeSpace::HandleFrame() {
  if (!CheckUpdateScreenSize()) return;
  engine::UiRect* rect = node().Get<engine::UiRect>();
  if (!rect) return;
  engine::Canvas* root = RectTransformUtil::GetRootCanvas(*rect);
  if (!root) return;
  engine::CanvasScaler* scaler = root->node().Get<engine::CanvasScaler>();
  if (!scaler) return;
  rect->SetSizeDelta(
      GetSizeScaledByCanvasScale(runtime().Service<engine::Screen>(), scaler, safeAreaType));
}

}  // namespace Lib

IRONSINK_COMPONENT(Lib::SafeSpace);
