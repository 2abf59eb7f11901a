/*
 * Projects the target through the main camera late in each frame and puts the node on that pixel.
 * With a positive fit_radius_ it then projects four rim points of a flat disc and sizes the
 * rectangle from their distances. An unusable projection leaves the last position or size
 * standing, and the move comes first, so a failed fit does not hold it back.
 */
#include "hole/screen_point_follower.h"

#include <cmath>

#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "engine/view/camera.h"

namespace {

bool SeenPoint(const engine::Vec3& p) {
  return p.z > 0 && std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

engine::Vec2 ScreenPointFollower::DiscPixelSize(const engine::Camera& camera, engine::Vec3 centre,
                                                float radius) {
  const engine::Vec3 ends[4] = {
      camera.WorldToScreen(centre + engine::Vec3{radius, 0, 0}),
      camera.WorldToScreen(centre - engine::Vec3{radius, 0, 0}),
      camera.WorldToScreen(centre + engine::Vec3{0, 0, radius}),
      camera.WorldToScreen(centre - engine::Vec3{0, 0, radius}),
  };
  // One unusable end voids both extents; FitTo takes the zero size as a sign to keep the old one.
  for (const engine::Vec3& p : ends)
    if (!SeenPoint(p)) return {};
  // Full screen distances are used because a turned camera shows a world axis slanted.
  return {std::hypot(ends[0].x - ends[1].x, ends[0].y - ends[1].y),
          std::hypot(ends[2].x - ends[3].x, ends[2].y - ends[3].y)};
}

void ScreenPointFollower::FitTo(const engine::Camera& camera, const engine::Node& target) {
  auto* rect = node().Get<engine::UiRect>();
  engine::Canvas* canvas = engine::Canvas::Nearest(node());
  if (!rect || !canvas) return;
  const float scale = canvas->scale_factor();
  const float radius = fit_radius_ * std::fabs(target.lossy_scale().x);
  const engine::Vec2 pixels = DiscPixelSize(camera, target.position(), radius);
  // Written as a negation so that a NaN scale is refused too, before the division below.
  if (!(scale > 0) || pixels.x <= 0 || pixels.y <= 0) return;
  // Pixels become canvas units: 300 pixels at a scale factor of 2 give a size of 150.
  const engine::Vec2 size = pixels * (1 / scale);
  // Write only on a change: each write lays the rectangle out again.
  const engine::Vec2 now = rect->size_delta();
  if (std::fabs(now.x - size.x) > 0.25f || std::fabs(now.y - size.y) > 0.25f)
    rect->SetSizeDelta(size);
}

void ScreenPointFollower::HandleLateFrame() {
  engine::Node* target = Resolve(target_);
  engine::Camera* camera = engine::Camera::Main(runtime().scene());
  if (!target || !camera) return;
  engine::Vec3 p = camera->WorldToScreen(target->position());
  if (!SeenPoint(p)) return;
  node().SetPosition({p.x, p.y, 0});
  if (fit_radius_ > 0) FitTo(*camera, *target);
}

void ScreenPointFollower::Describe(engine::ClassBuilder<ScreenPointFollower>& c) {
  c.Field("target_", &ScreenPointFollower::target_);
  c.Field("fit_radius_", &ScreenPointFollower::fit_radius_);
}

IRONSINK_COMPONENT(ScreenPointFollower);
