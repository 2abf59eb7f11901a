/*
 * Copies the main camera's rotation to the node, so the node lines up with the view direction
 * instead of aiming at the camera's position.
 */
#include "hole/billboard.h"

#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/view/camera.h"

void Billboard::HandleFrame() {
  if (engine::Camera* camera = engine::Camera::Main(runtime().scene()))
    node().SetRotation(camera->node().rotation());
}

IRONSINK_COMPONENT(Billboard);
