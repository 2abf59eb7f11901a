/*
 * Pairs a press with a release to make a click, remembering the pressed button in between. Both
 * ends find their button through ButtonAt, so a release over another button, or over none, clicks
 * nothing.
 */
#include "engine/ui/ui_event_system.h"

#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_system.h"

namespace engine {

Button* UiEventSystem::ButtonAt(Vec2 point) {
  ui_.HitTest(point, hits_);
  if (hits_.empty()) return nullptr;
  // A disabled button is passed over in favour of one further up, but an enabled one that is not
  // interactable still ends the search, and Click then refuses.
  for (Node* n = &hits_.front().graphic->node(); n; n = n->parent())
    if (Button* b = n->Get<Button>(); b && b->is_active_and_enabled()) return b;
  return nullptr;
}

void UiEventSystem::Process(const Input& input) {
  if (input.PointerPressed()) pressed_ = ButtonAt(input.PointerPosition());
  if (input.PointerReleased()) {
    Button* down = pressed_;
    // Cleared before Click, so listeners already see no pressed button.
    pressed_ = nullptr;
    if (down && ButtonAt(input.PointerPosition()) == down) down->Click();
  }
}

}  // namespace engine
