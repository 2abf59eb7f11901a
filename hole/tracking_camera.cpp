/*
 * Adds the offset unrotated, so turning the target does not swing the node around it.
 */
#include "hole/tracking_camera.h"

#include "engine/scene/class_table.h"
#include "engine/scene/node.h"

void TrackingCamera::HandleLateFrame() {
  engine::Node* followed = Resolve(target);
  if (!followed) return;
  node().SetPosition(followed->position() + offset);
}

IRONSINK_COMPONENT(TrackingCamera);
