// The layout rectangle of a UI node. Its size comes from its anchors on the parent's rectangle
// and its size delta; its place is its node's local position, which is the pivot's position:
// in a screen-space canvas a UI node's world position x, y is its pivot's pixel position, so
// code that sets the position of a popup to a screen point puts the popup's pivot there.
//
//   size            = (anchor_max - anchor_min) * parent size + size_delta
//   anchor point    = the parent's lower-left + parent size * lerp(anchor_min, anchor_max, pivot)
//   local position  = anchor point + anchored_position  (parent's units, around its pivot)
//
// When the parent's size changes (a new screen size, a parent's new size delta), the rectangle
// keeps its anchored position and moves with its anchors. The content field anchored_position_
// (default 0, 0) places the node when it is created; code that places a UI node sets its
// position or anchored position after that (for an instance: after Instantiate, while its
// parent is active). The node's local scale is the
// rectangle's local scale; its rotation is not applied to the pixel rectangle.
#pragma once

#include <optional>

#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/ui/ui_field_codecs.h"

namespace engine {

class Canvas;

class UiRect : public Component {
 public:
  Vec2 anchor_min() const { return anchor_min_; }
  Vec2 anchor_max() const { return anchor_max_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 size_delta() const { return size_delta_; }
  // Each keeps the anchored position, so the rectangle moves with its new anchors or pivot.
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetPivot(Vec2 v);
  void SetSizeDelta(Vec2 v);
  Vec2 anchored_position() const;
  void SetAnchoredPosition(Vec2 v);
  Vec3 local_scale() const;
  void SetLocalScale(Vec3 s);

  // Size in the parent's units (before this node's own scale).
  Vec2 size() const;
  // The same for a parent of `parent_size`, for walks that carry it down.
  Vec2 SizeIn(Vec2 parent_size) const;
  // The rectangle in this node's local units, around its pivot.
  Rect LocalRect() const;
  // The rectangle in screen pixels.
  Rect PixelRect() const;
  Vec2 PixelCenter() const { return PixelRect().center(); }

  // The parent's layout rectangle, or null when the parent has none.
  UiRect* parent_rect() const;
  // Brings the place in line with the parent's size (and, for a root canvas, the screen).
  // The layout pass runs it every frame and whenever the screen changes; reads and writes of
  // the place run it first.
  void Sync() const;
  // Sync of this rectangle and every rectangle below it, parents first.
  void SyncTree() const;

  void HandleCreate();

  static void Describe(ClassBuilder<UiRect>& c) {
    c.Field("anchor_min_", &UiRect::anchor_min_);
    c.Field("anchor_max_", &UiRect::anchor_max_);
    c.Field("pivot_", &UiRect::pivot_);
    c.Field("size_delta_", &UiRect::size_delta_);
    c.Field("anchored_position_", &UiRect::initial_anchored_position_);
  }

 private:
  friend class Canvas;

  // What a local position is measured against: the parent's size and pivot.
  struct Placement {
    Vec2 parent_size;
    Vec2 parent_pivot;
    bool operator==(const Placement&) const = default;
  };
  Placement CurrentPlacement() const;
  Vec2 ParentSize() const;
  // The anchor point in the parent's local units.
  Vec2 AnchorPoint(const Placement& p) const;
  void SyncAncestors() const;
  // Sync against `given`, which must be CurrentPlacement().
  void SyncAt(const Placement& given) const;
  // SyncTree with this rectangle's placement known; `first_on_node` when it is its node's
  // first rectangle (the one its children are placed against).
  void SyncTreeAt(const Placement& given, bool first_on_node) const;

  Vec2 anchor_min_{0.5f, 0.5f};
  Vec2 anchor_max_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 size_delta_{100, 100};
  // The first place, taken at creation (or at the first use of the rectangle, if earlier); a
  // node's own position from a content file is replaced by it.
  Vec2 initial_anchored_position_{};
  // What the node's local position was last placed against.
  mutable std::optional<Placement> placed_for_;
};

}  // namespace engine
