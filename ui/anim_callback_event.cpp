/*
 * Registers the animation event relay and lets it deactivate its own node.
 */
#include "ui/anim_callback_event.h"

#include "engine/scene/class_table.h"
#include "engine/scene/node.h"

IRONSINK_COMPONENT(AnimCallbackEvent);

void AnimCallbackEvent::CloseSelf() {
  node().SetActive(false);
}
