#include "hole/tracking_camera.h"

#include "engine/scene/node.h"

void TrackingCamera::HandleLateFrame() {
  if (!target) return;
  node().SetPosition(target->position() + offset);
}

IRONSINK_COMPONENT(TrackingCamera);
