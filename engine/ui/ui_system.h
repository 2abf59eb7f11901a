// The UI service of a runtime: it knows the enabled canvases, lays their rectangles out against
// the screen, runs the hit test and the pointer events, and tells the input scripts where UI
// nodes are. Made by the first canvas that is enabled (or by runtime().System<UiSystem>()).
//
// Each frame, in the animation phase: the layout pass, then the pointer events (so clicks run
// after the per-frame handlers, routines and delayed calls of the frame that brought the
// release). The layout pass covers only what may have changed since the last one: everything
// after a change of the tree's shape (a node joined or moved, a component was added) or of the
// canvases (one enabled or disabled), else only the root canvases whose place, scale or scale
// factor moved, and nothing in a frame without any of these. Changes of a rectangle itself lay
// its subtree out at once, and a new screen size lays out everything.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/loop/frame_system.h"
#include "engine/math/vector.h"
#include "engine/ui/ui_event_system.h"
#include "engine/ui/ui_hit_test.h"

namespace engine {

class Canvas;
class Node;
class Runtime;
class UiGraphic;

class UiSystem : public FrameSystem {
 public:
  static constexpr FramePlace kPlace = FramePlace::kUi;

  // Installs its screen locator as the runtime's locate_on_screen.
  explicit UiSystem(Runtime& runtime);

  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);
  // Enabled root canvases in hierarchy order.
  std::vector<Canvas*> RootCanvases() const;

  // Every rectangle of every root canvas against the current screen.
  void Layout();
  // Every graphic under a pixel point, topmost first (see UiHitTest).
  void HitTest(Vec2 point, std::vector<UiHit>& out) const;
  // The topmost graphic under a pixel point, or null.
  UiGraphic* TopmostAt(Vec2 point) const;
  bool IsOverUi(Vec2 point) const { return TopmostAt(point) != nullptr; }

  UiEventSystem& events() { return events_; }

  // Where a node shows on screen: the centre of a UI node's rectangle; for another node its
  // point through the main camera (its world x, y without one). None for an inactive node, a
  // point behind the camera or off the screen.
  std::optional<Vec2> LocateOnScreen(const Node& node) const;

  void Animate(float delta) override;

 private:
  // The layout pass where something it reads may have changed since the last one: all of it
  // after a change of the tree or the canvases, else the root canvases that lost their fit.
  void LayoutWhereChanged();

  Runtime& runtime_;
  std::vector<Canvas*> canvases_;
  std::uint64_t canvases_version_ = 1;  // goes up with every canvas added or removed

  // What the last layout pass was run against.
  struct RootFit {
    Canvas* canvas;
    Vec3 position;
    Vec3 scale;
    float factor;
  };
  const void* laid_out_scene_ = nullptr;
  std::uint64_t laid_out_structure_ = 0;
  std::uint64_t laid_out_canvases_ = 0;
  std::vector<RootFit> laid_out_roots_;
  UiEventSystem events_;
  mutable std::vector<UiHit> scratch_;
};

}  // namespace engine
