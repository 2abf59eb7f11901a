#include "hole/ui_move.h"

#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"

void UiMove::SetParameter(engine::Vec2 start) {
  is_move_ = true;
  end_pos_ = start + engine::Vec2{0, kRise};
}

void UiMove::HandleFrame() {
  // Its steps are frames, not seconds: a paused game's frames hold it where it is.
  if (!is_move_ || runtime().time().paused()) return;
  engine::Vec3 p = node().position();
  engine::Vec2 here{p.x, p.y};
  engine::Vec2 to_end = end_pos_ - here;
  float distance = to_end.Length();
  engine::Vec2 next = distance <= kStepPixels ? end_pos_ : here + to_end * (kStepPixels / distance);
  node().SetPosition({next.x, next.y, 0});
}

IRONSINK_COMPONENT(UiMove);
