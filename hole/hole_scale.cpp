/*
 * Overwrites all three scale axes each frame, so outside changes don't last.
 */
#include "hole/hole_scale.h"

#include "engine/scene/class_table.h"
#include "engine/scene/node.h"

void HoleScale::HandleFrame() {
  node().SetLocalScale({scale, 1, scale});
}

IRONSINK_COMPONENT(HoleScale);
