/*
 * Spreads popups under one parent over a grid of offsets so that they do not cover each other.
 * Place tries slot numbers upward: it applies each one to the child, measures the resulting pixel
 * rectangle, and compares it with the siblings that already hold a slot. Once slot_ is set, late
 * frames only run Apply, which keeps the offset in step with the child's scale. Siblings without a
 * slot are ignored, so the order of placing decides who gives way.
 */
#include "hole/popup_slot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/ui/ui_rect.h"
#include "hole/ui_move.h"

IRONSINK_COMPONENT(PopupSlot);

namespace {

// Slots tried before a popup settles for the lowest one no sibling holds.
constexpr int kSlotsTried = 64;

bool RectsOverlap(const engine::Rect& a, const engine::Rect& b) {
  const float e = 0.01f;  // rectangles that only touch stay apart
  return a.x + e < b.x_max() && b.x + e < a.x_max() && a.y + e < b.y_max() && b.y + e < a.y_max();
}

// `r` and `r` moved by `by`, in one rectangle.
engine::Rect Swept(const engine::Rect& r, engine::Vec2 by) {
  // The box spans both ends of the move, so a diagonal move also claims corners the popup never
  // crosses.
  const float x = std::min(r.x, r.x + by.x), y = std::min(r.y, r.y + by.y);
  const float x_max = std::max(r.x_max(), r.x_max() + by.x);
  const float y_max = std::max(r.y_max(), r.y_max() + by.y);
  return {x, y, x_max - x, y_max - y};
}

struct PlacedPopup {
  engine::Rect shown;
  engine::Vec2 ahead;
};

}  // namespace

engine::Vec2 PopupSlot::SlotOffset(int slot, int columns, engine::Vec2 step) {
  columns = std::max(1, columns);
  slot = std::max(0, slot);
  const int column = slot % columns;
  const int row = slot / columns;
  // 0, 1, -1, 2, -2, ...
  const int side = (column + 1) / 2 * (column % 2 == 1 ? 1 : -1);
  // With 3 columns and a step of (240, -100), slot 5 is column 2 of row 1; side is 3 / 2 * -1 =
  // -1, which gives (-240, -100).
  return {static_cast<float>(side) * step.x, static_cast<float>(row) * step.y};
}

engine::UiRect* PopupSlot::Shown() const {
  engine::Node* child = node().Find(child_);
  return child ? child->Get<engine::UiRect>() : nullptr;
}

engine::Rect PopupSlot::ShownRect() const {
  engine::UiRect* rect = Shown();
  return rect ? rect->PixelRect() : engine::Rect{};
}

engine::Vec2 PopupSlot::DriftAhead() const {
  const auto* move = node().Get<UiMove>();
  if (!move || !move->is_move_) return {};
  const engine::Vec3 p = node().position();
  return move->end_pos_ - engine::Vec2{p.x, p.y};
}

void PopupSlot::Place() {
  if (slot_ >= 0) return;
  std::vector<int> taken;
  std::vector<PlacedPopup> others;
  if (engine::Node* parent = node().parent()) {
    for (std::size_t i = 0; i < parent->child_count(); ++i) {
      engine::Node* sibling = parent->child(i);
      if (sibling == &node()) continue;
      auto* other = sibling->Get<PopupSlot>();
      if (!other || other->slot_ < 0) continue;
      taken.push_back(other->slot_);
      // A sibling that shows nothing still reserves its slot number, but has no rectangle to
      // avoid.
      if (other->Shown()) others.push_back({other->ShownRect(), other->DriftAhead()});
    }
  }
  // Both the binary search and the lowest-free loop below need ascending order.
  std::sort(taken.begin(), taken.end());
  const bool shows = Shown() != nullptr;
  const engine::Vec2 ahead = DriftAhead();
  for (int candidate = 0; shows && candidate < kSlotsTried; ++candidate) {
    if (std::binary_search(taken.begin(), taken.end(), candidate)) continue;
    slot_ = candidate;
    // The child has to be moved before measuring, since ShownRect reads where it really stands.
    Apply();
    const engine::Rect mine = ShownRect();
    // Both drift at one speed, so against each other this one moves along a straight line
    // from where it is to its drift less the other's.
    const bool clear = std::none_of(others.begin(), others.end(), [&](const PlacedPopup& o) {
      // With 120 pixels left here and 40 for the other, this rectangle is swept 80 up against the
      // other's resting one.
      return RectsOverlap(Swept(mine, ahead - o.ahead), o.shown);
    });
    if (clear) return;
  }
  // Nothing shown, or every slot tried is in the way: the lowest one no sibling holds.
  slot_ = 0;
  // Taken slots 0, 1, 3 raise slot_ to 1, then 2, and the loop stops at 3, leaving 2.
  for (int t : taken) {
    if (t == slot_) ++slot_;
    if (t > slot_) break;
  }
  Apply();
}

void PopupSlot::Apply() {
  engine::UiRect* rect = Shown();
  if (!rect) return;
  const engine::Vec3 scale = rect->local_scale();
  // A child at scale 0.5 moves 120 for a step of 240; the absolute value keeps a mirrored child on
  // the same side.
  const engine::Vec2 step{step_.x * std::fabs(scale.x), step_.y * std::fabs(scale.y)};
  const engine::Vec2 offset = SlotOffset(slot_, columns_, step);
  const engine::Vec2 now = rect->anchored_position();
  if (std::fabs(now.x - offset.x) > 0.01f || std::fabs(now.y - offset.y) > 0.01f)
    rect->SetAnchoredPosition(offset);
}

void PopupSlot::HandleLateFrame() {
  if (slot_ < 0)
    Place();
  else
    Apply();
}

void PopupSlot::Describe(engine::ClassBuilder<PopupSlot>& c) {
  c.Field("child_", &PopupSlot::child_);
  c.Field("step_", &PopupSlot::step_);
  c.Field("columns_", &PopupSlot::columns_);
}
