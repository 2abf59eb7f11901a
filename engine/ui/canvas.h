// A canvas: the root of a screen-space UI, drawn over the 3D view. A canvas with no canvas
// above it is a root canvas: its layout rectangle covers the screen (its node is placed at the
// screen's centre, scaled by its CanvasScaler), so every UI node below has its pixel position
// as its world position x, y. A canvas below another is nested: it lays out like any UI node
// and, with own_sort_order_, draws and takes hits in its own sort order.
//
// Hit order: higher sort order on top; within one order, later in the hierarchy on top.
#pragma once

#include "engine/scene/component.h"

namespace engine {

class Node;
class UiRect;
class CanvasScaler;

class Canvas : public Component {
 public:
  int sort_order_ = 0;
  bool own_sort_order_ = false;  // nested canvases only; a root canvas always sorts

  // No enabled canvas on any ancestor node.
  bool IsRoot() const;
  // The outermost canvas of the nesting this one belongs to (itself for a root canvas).
  Canvas* root_canvas();
  // The sort order hits and drawing use: its own for a root or overriding canvas, else the
  // one of the canvas it sits in.
  int effective_sort_order();
  // The scaler on the root canvas's node, or null.
  CanvasScaler* scaler();
  // Canvas units to pixels: the root scaler's factor for the engine's screen, 1 without one.
  float scale_factor();

  // The enabled canvas on `node` or on its nearest ancestor that has one; null when none.
  static Canvas* Nearest(const Node& node);

  void HandleCreate();
  void HandleEnable();
  void HandleDisable();

  static void Describe(ClassBuilder<Canvas>& c) {
    c.Field("sort_order_", &Canvas::sort_order_);
    c.Field("own_sort_order_", &Canvas::own_sort_order_);
  }

 private:
  friend class UiRect;
  // Fits a root canvas's rectangle to the engine's screen.
  void FitToScreen(UiRect& rect);
};

}  // namespace engine
