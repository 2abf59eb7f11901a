/*
 * Turns the screen's safe area from pixels into anchor fractions and sets them on the node's
 * rectangle, doing the work only when the width, height or safe area differs from the values
 * recorded at the last change.
 */
#include "ui/adapt/simple_safe_area.h"

#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/ui/ui_rect.h"
#include "engine/view/screen.h"

engine::Rect SimpleSafeArea::GetSafeArea(const engine::Screen& screen) {
  return screen.safe_area();
}

bool SimpleSafeArea::CheckUpdateScreenSize() {
  const auto& screen = runtime().Service<engine::Screen>();
  if (screen.width() == pre_w && screen.height() == pre_h && screen.safe_area() == pre_safe)
    return false;
  pre_w = screen.width();
  pre_h = screen.height();
  pre_safe = screen.safe_area();
  return true;
}

void SimpleSafeArea::HandleFrame() {
  if (!CheckUpdateScreenSize()) return;
  engine::UiRect* rect = node().Get<engine::UiRect>();
  if (!rect) return;
  const auto& screen = runtime().Service<engine::Screen>();
  engine::Rect r = GetSafeArea(screen);
  float w = static_cast<float>(screen.width());
  float h = static_cast<float>(screen.height());
  // On a 1920-high screen, a safe area with y 60 and height 1740 gives vertical anchors from
  // 0.03125 to 0.9375.
  rect->SetAnchorMin({r.x / w, r.y / h});
  rect->SetAnchorMax({(r.x + r.width) / w, (r.y + r.height) / h});
}

IRONSINK_COMPONENT(SimpleSafeArea);
