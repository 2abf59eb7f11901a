// Finding the root canvas of a UI node and the scaler on it.
#pragma once

namespace engine {
class Canvas;
class CanvasScaler;
class UiRect;
}  // namespace engine

namespace Lib {

class RectTransformUtil {
 public:
  // The root canvas above the node of `rect` (the outermost canvas of the nesting that the
  // nearest canvas belongs to). Without any canvas on the node or above it, logs
  // "RectTransformUtil.GetRootCanvas: Canvas not found" as an error and returns null.
  static engine::Canvas* GetRootCanvas(const engine::UiRect& rect);
  // The canvas scaler on the root canvas's node, or null.
  static engine::CanvasScaler* GetRootCanvasScaler(const engine::UiRect& rect);
};

}  // namespace Lib
