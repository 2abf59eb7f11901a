/*
 * Places a node from its anchors, pivot and size against the parent's rectangle, and moves it when
 * that rectangle changes. The node's local position is what is stored; the anchored position is
 * worked out from it by subtracting the anchor point. placed_for_ remembers the parent size and
 * pivot which that position was made for, so a sync can tell whether to shift the node. Ancestors
 * are synced first because a root canvas takes its size from the screen only when synced.
 */
#include "engine/ui/ui_rect.h"

#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

Vec2 Mul(Vec2 a, Vec2 b) {
  return {a.x * b.x, a.y * b.y};
}
Vec2 Xy(Vec3 v) {
  return {v.x, v.y};
}

}  // namespace

UiRect* UiRect::parent_rect() const {
  Node* p = node().parent();
  return p ? p->Get<UiRect>() : nullptr;
}

Vec2 UiRect::ParentSize() const {
  UiRect* p = parent_rect();
  return p ? p->size() : Vec2{};
}

Vec2 UiRect::size() const {
  // Equal anchors would multiply the parent's size by zero, so the climb through the parents is
  // skipped.
  if (anchor_min_ == anchor_max_) return size_delta_;
  // With a parent width of 800, anchors at 0.25 and 0.75 and a delta of -20, the width is 380.
  return Mul(anchor_max_ - anchor_min_, ParentSize()) + size_delta_;
}

UiRect::Placement UiRect::CurrentPlacement() const {
  UiRect* p = parent_rect();
  return p ? Placement{p->size(), p->pivot_} : Placement{};
}

Vec2 UiRect::SizeIn(Vec2 parent_size) const {
  return Mul(anchor_max_ - anchor_min_, parent_size) + size_delta_;
}

Vec2 UiRect::AnchorPoint(const Placement& p) const {
  Vec2 lower_left = Mul(p.parent_pivot, p.parent_size) * -1.0f;
  Vec2 at_min = lower_left + Mul(p.parent_size, anchor_min_);
  Vec2 at_max = lower_left + Mul(p.parent_size, anchor_max_);
  // For a parent 800 wide with pivot 0.5, anchors 0 and 1 lie at -400 and 400; a pivot of 0.25
  // picks -200.
  return at_min + Mul(at_max - at_min, pivot_);
}

Rect UiRect::LocalRect() const {
  Vec2 s = size();
  Vec2 lo = Mul(pivot_, s) * -1.0f;
  return {lo.x, lo.y, s.x, s.y};
}

Rect UiRect::PixelRect() const {
  SyncAncestors();
  Vec3 world = node().position();
  Vec3 scale = node().lossy_scale();
  Rect local = LocalRect();
  return {world.x + local.x * scale.x, world.y + local.y * scale.y, local.width * scale.x,
          local.height * scale.y};
}

void UiRect::Sync() const {
  SyncAt(CurrentPlacement());
}

void UiRect::SyncAt(const Placement& given) const {
  if (Canvas* canvas = node().Get<Canvas>(); canvas && canvas->enabled() && canvas->IsRoot()) {
    // Fitting changes this rectangle only, never the parent it is placed against.
    canvas->FitToScreen(const_cast<UiRect&>(*this));
    // Recorded even though the fit ignores it; otherwise a canvas that stops being a root would be
    // placed afresh at initial_anchored_position_.
    placed_for_ = given;
    return;
  }
  const Placement& now = given;
  Vec3 local = node().local_position();
  if (!placed_for_) {
    placed_for_ = now;
    Vec2 at = AnchorPoint(now) + initial_anchored_position_;
    node().SetLocalPosition({at.x, at.y, local.z});
    return;
  }
  if (*placed_for_ == now) return;
  // The offset comes from the node's present position, so moves made directly on the node survive.
  // With anchors at 1 and a parent pivot of 0.5, a parent growing from 800 to 1000 moves the
  // anchor point from 400 to 500, and a node at 390 goes to 490.
  Vec2 anchored = Xy(local) - AnchorPoint(*placed_for_);
  Vec2 at = AnchorPoint(now) + anchored;
  placed_for_ = now;
  node().SetLocalPosition({at.x, at.y, local.z});
}

void UiRect::SyncAncestors() const {
  if (UiRect* p = parent_rect()) p->SyncAncestors();
  Sync();
}

void UiRect::SyncTree() const {
  SyncTreeAt(CurrentPlacement(), node().Get<UiRect>() == this);
}

void UiRect::SyncTreeAt(const Placement& given, bool first_on_node) const {
  // Has to come before the fields are read below: for a root canvas it rewrites the anchors, pivot
  // and size.
  SyncAt(given);
  // The children are placed against the node's first rectangle: when that is this one, its
  // size is the one just synced against, and need not be looked up again for every child.
  std::optional<Placement> children;
  if (first_on_node)
    children =
        Placement{anchor_min_ == anchor_max_ ? size_delta_ : SizeIn(given.parent_size), pivot_};
  for (std::size_t i = 0; i < node().child_count(); ++i) {
    UiRect* r = node().child(i)->Get<UiRect>();
    // The descent ends at a child without a rectangle, since parent_rect looks only at the direct
    // parent.
    if (!r) continue;
    if (children)
      r->SyncTreeAt(*children, true);
    else
      r->SyncTree();
  }
}

void UiRect::HandleCreate() {
  SyncAncestors();
}

Vec2 UiRect::anchored_position() const {
  SyncAncestors();
  return Xy(node().local_position()) - AnchorPoint(CurrentPlacement());
}

void UiRect::SetAnchoredPosition(Vec2 v) {
  SyncAncestors();
  Placement now = CurrentPlacement();
  Vec2 at = AnchorPoint(now) + v;
  placed_for_ = now;
  node().SetLocalPosition({at.x, at.y, node().local_position().z});
}

void UiRect::SetAnchorMin(Vec2 v) {
  // Read before the anchor changes, because it is measured from the anchor point that the change
  // moves. Writing it back shifts the node and keeps the anchored position.
  Vec2 keep = anchored_position();
  anchor_min_ = v;
  SetAnchoredPosition(keep);
  SyncTree();
}

void UiRect::SetAnchorMax(Vec2 v) {
  Vec2 keep = anchored_position();
  anchor_max_ = v;
  SetAnchoredPosition(keep);
  SyncTree();
}

void UiRect::SetPivot(Vec2 v) {
  Vec2 keep = anchored_position();
  pivot_ = v;
  SetAnchoredPosition(keep);
  SyncTree();
}

void UiRect::SetSizeDelta(Vec2 v) {
  SyncAncestors();
  size_delta_ = v;
  // The node itself stays put, as its anchor point does not depend on size_delta_; the rectangles
  // below may have to move.
  SyncTree();
}

Vec3 UiRect::local_scale() const {
  return node().local_scale();
}
void UiRect::SetLocalScale(Vec3 s) {
  node().SetLocalScale(s);
}

IRONSINK_COMPONENT(UiRect);

}  // namespace engine
