// Keeps popups that are alive at the same time from covering each other. A popup takes, when
// it is made, the lowest slot no other popup beside it (a sibling with a PopupSlot) holds, and
// keeps it for its life; its child `child_` is then offset by that slot, so the popup's own
// place and motion stay as they are and only what it shows moves aside. Slot 0 is no offset;
// the next ones go right, left, two right, two left, ... by step_.x for columns_ slots, then a
// row further by step_.y. step_ is in the child's own units, so it grows with the child's scale.
//
// Content: {"type": "PopupSlot", "child_": "Size", "step_": [240, -100], "columns_": 3}.
#pragma once

#include <string>

#include "engine/math/vector.h"
#include "engine/scene/component.h"

class PopupSlot : public engine::Component {
 public:
  std::string child_ = "Size";    // editor
  engine::Vec2 step_{240, -100};  // editor
  int columns_ = 3;               // editor; at least 1

  int slot() const { return slot_; }

  // The offset of `slot`, in the child's own units.
  static engine::Vec2 SlotOffset(int slot, int columns, engine::Vec2 step);

  void HandleCreate();
  void HandleLateFrame();

  static void Describe(engine::ClassBuilder<PopupSlot>& c);

 private:
  int slot_ = 0;
};
