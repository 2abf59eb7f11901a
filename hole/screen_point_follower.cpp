/*
 * Projects the target through whichever camera is main in that frame and writes the resulting
 * pixels to the node, with depth flattened to 0.
 */
#include "hole/screen_point_follower.h"

#include <cmath>

#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/view/camera.h"

void ScreenPointFollower::HandleLateFrame() {
  engine::Node* target = Resolve(target_);
  engine::Camera* camera = engine::Camera::Main(runtime().scene());
  if (!target || !camera) return;
  engine::Vec3 p = camera->WorldToScreen(target->position());
  // Negated so that a NaN depth is rejected along with zero and negative ones.
  if (!(p.z > 0) || !std::isfinite(p.x) || !std::isfinite(p.y)) return;
  node().SetPosition({p.x, p.y, 0});
}

void ScreenPointFollower::Describe(engine::ClassBuilder<ScreenPointFollower>& c) {
  c.Field("target_", &ScreenPointFollower::target_);
}

IRONSINK_COMPONENT(ScreenPointFollower);
