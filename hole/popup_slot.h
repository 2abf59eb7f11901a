// Keeps popups that are alive at the same time from covering each other. A popup takes the
// lowest slot where what it shows stays clear of what every other placed popup beside it (a
// sibling with a PopupSlot) shows, now and while both drift on to the ends of their UiMoves, and
// keeps it for its life; its child `child_` is then offset by that slot, so the popup's own place
// and motion stay as they are and only what it shows moves aside. Slot 0 is no offset; the next
// ones go right, left, two right, two left, ... by step_.x for columns_ slots, then a row
// further by step_.y. step_ is in the child's own units, so it grows with the child's scale.
//
// Popups made at other times stand at other heights of their drift (and at other points, as
// the hole moves), so a slot free of other slots is not enough: one a row below an older popup
// still drifting up would catch it up.
//
// Its maker calls Place() once the popup stands where it starts, with its scale and drift set
// (HoleController::AddGauge), so that it shows in its slot from the first frame drawn, whatever
// part of the frame made it; a popup not placed by then is placed in its first late frame.
//
// Content: {"type": "PopupSlot", "child_": "Size", "step_": [240, -100], "columns_": 3}.
#pragma once

#include <string>

#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"

namespace engine {
class UiRect;
}

class PopupSlot : public engine::Component {
 public:
  std::string child_ = "Size";    // editor
  engine::Vec2 step_{240, -100};  // editor
  int columns_ = 3;               // editor; at least 1

  // The slot, or -1 before the popup is placed.
  int slot() const { return slot_; }

  // The offset of `slot`, in the child's own units.
  static engine::Vec2 SlotOffset(int slot, int columns, engine::Vec2 step);

  // Takes the popup's slot (once) and shows it there.
  void Place();
  void HandleLateFrame();

  static void Describe(engine::ClassBuilder<PopupSlot>& c);

 private:
  engine::UiRect* Shown() const;
  // Offsets the child by the slot, at the child's scale now.
  void Apply();
  // What the popup shows, in pixels, and how far its UiMove still takes it.
  engine::Rect ShownRect() const;
  engine::Vec2 DriftAhead() const;

  int slot_ = -1;
};
