#include "hole/popup_slot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/ui/ui_rect.h"

IRONSINK_COMPONENT(PopupSlot);

engine::Vec2 PopupSlot::SlotOffset(int slot, int columns, engine::Vec2 step) {
  columns = std::max(1, columns);
  slot = std::max(0, slot);
  const int column = slot % columns;
  const int row = slot / columns;
  // 0, 1, -1, 2, -2, ...
  const int side = (column + 1) / 2 * (column % 2 == 1 ? 1 : -1);
  return {static_cast<float>(side) * step.x, static_cast<float>(row) * step.y};
}

void PopupSlot::HandleCreate() {
  std::vector<int> taken;
  if (engine::Node* parent = node().parent()) {
    for (std::size_t i = 0; i < parent->child_count(); ++i) {
      engine::Node* sibling = parent->child(i);
      if (sibling == &node()) continue;
      if (auto* other = sibling->Get<PopupSlot>()) taken.push_back(other->slot_);
    }
  }
  std::sort(taken.begin(), taken.end());
  slot_ = 0;
  for (int t : taken) {
    if (t == slot_) ++slot_;
    if (t > slot_) break;
  }
}

void PopupSlot::HandleLateFrame() {
  engine::Node* child = node().Find(child_);
  auto* rect = child ? child->Get<engine::UiRect>() : nullptr;
  if (!rect) return;
  const engine::Vec3 scale = rect->local_scale();
  const engine::Vec2 step{step_.x * std::fabs(scale.x), step_.y * std::fabs(scale.y)};
  const engine::Vec2 offset = SlotOffset(slot_, columns_, step);
  const engine::Vec2 now = rect->anchored_position();
  if (std::fabs(now.x - offset.x) > 0.01f || std::fabs(now.y - offset.y) > 0.01f)
    rect->SetAnchoredPosition(offset);
}

void PopupSlot::Describe(engine::ClassBuilder<PopupSlot>& c) {
  c.Field("child_", &PopupSlot::child_);
  c.Field("step_", &PopupSlot::step_);
  c.Field("columns_", &PopupSlot::columns_);
}
