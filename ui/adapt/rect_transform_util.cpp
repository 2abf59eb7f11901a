/*
 * Looks up the outermost canvas for a UI rectangle and, through it, the scaler on that canvas's
 * node; both lookups report absence as null.
 */
#include "ui/adapt/rect_transform_util.h"

#include "engine/loop/runtime.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/ui_rect.h"

namespace Lib {

engine::Canvas* RectTransformUtil::GetRootCanvas(const engine::UiRect& rect) {
  engine::Canvas* canvas = engine::Canvas::Nearest(rect.node());
  if (!canvas) {
    // A rectangle without a runtime has no log to write to, so the miss then shows only as the
    // null result.
    if (rect.has_runtime())
      rect.runtime().log().Error("RectTransformUtil.GetRootCanvas: Canvas not found");
    return nullptr;
  }
  return canvas->root_canvas();
}

engine::CanvasScaler* RectTransformUtil::GetRootCanvasScaler(const engine::UiRect& rect) {
  engine::Canvas* root = GetRootCanvas(rect);
  return root ? root->node().Get<engine::CanvasScaler>() : nullptr;
}

}  // namespace Lib
