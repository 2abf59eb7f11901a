/*
 * Slides the rig's "Center" node so that the camera's corner rays land on the ground. Late in the
 * frame it puts Center back on the rig, casts the four viewport corners onto the plane at the
 * ground's top, and compares the range they cover with the ground's inset bounds. The x and z axes
 * are solved separately, and the resulting shift moves Center and the camera below it.
 */
#include "hole/ground_framing.h"

#include <algorithm>
#include <cmath>

#include "engine/effects/renderer_bounds.h"
#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/view/camera.h"
#include "engine/view/screen.h"
#include "hole/rig_canvases.h"

namespace {

// The shift along one axis that brings [lo, hi] into [min, max]: none when it lies inside,
// the least that does when it fits, the one that centres it when it is wider.
float AxisShift(float lo, float hi, float min, float max) {
  // Into [-5, 5], the range [-6, 2] fits and moves by 1, while [-8, 4] is 12 wide and moves by 2,
  // from centre -2 to centre 0.
  if (hi - lo > max - min) return (min + max) * 0.5f - (lo + hi) * 0.5f;
  if (lo < min) return min - lo;
  if (hi > max) return max - hi;
  return 0;
}

}  // namespace

bool GroundFraming::GroundPoint(const engine::Camera& camera, engine::Vec2 screen, float height,
                                engine::Vec3* out) {
  engine::Vec3 origin = camera.node().position();
  engine::Vec3 toward = camera.ScreenToWorld(engine::Vec3{screen.x, screen.y, 1});
  // Orthographic rays run parallel to the view direction, so the ray starts behind the screen
  // point instead of at the camera's position.
  if (camera.orthographic_) origin = toward - camera.node().forward();
  engine::Vec3 dir = toward - origin;
  // Requires a downward ray that starts above the plane, which also keeps the division below from
  // dividing by zero.
  if (!(dir.y < 0) || !(origin.y > height)) return false;
  // From height 10 to a plane at 0 with dir.y at -0.5, t is 20.
  float t = (height - origin.y) / dir.y;
  *out = origin + dir * t;
  return std::isfinite(out->x) && std::isfinite(out->z);
}

engine::Vec3 GroundFraming::ShiftOntoGround(const engine::Camera& camera,
                                            const engine::Bounds& ground) {
  if (ground.empty()) return {};
  engine::Rect px = camera.PixelViewport(camera.runtime().Service<engine::Screen>().size());
  float lo_x = 0, hi_x = 0, lo_z = 0, hi_z = 0;
  const engine::Vec2 corners[] = {px.min(), {px.x_max(), px.y}, {px.x, px.y_max()}, px.max()};
  for (std::size_t i = 0; i < 4; ++i) {
    engine::Vec3 p;
    // One corner that misses, such as one above the horizon, cancels the whole shift.
    if (!GroundPoint(camera, corners[i], ground.max.y, &p)) return {};
    // The first corner sets the range; starting from 0 would wrongly draw the world origin into
    // it.
    lo_x = i == 0 ? p.x : std::min(lo_x, p.x);
    hi_x = i == 0 ? p.x : std::max(hi_x, p.x);
    lo_z = i == 0 ? p.z : std::min(lo_z, p.z);
    hi_z = i == 0 ? p.z : std::max(hi_z, p.z);
  }
  return {AxisShift(lo_x, hi_x, ground.min.x, ground.max.x), 0,
          AxisShift(lo_z, hi_z, ground.min.z, ground.max.z)};
}

engine::Bounds GroundFraming::Inner(const engine::Bounds& ground) const {
  engine::Bounds inner = ground;
  if (ground.empty() || !(margin_ > 0)) return inner;
  // With a margin of 0.5, a ground 10 wide keeps 9. An axis no wider than both margins together
  // keeps its full width, so min never passes max.
  if (ground.size().x > 2 * margin_) inner.min.x += margin_, inner.max.x -= margin_;
  if (ground.size().z > 2 * margin_) inner.min.z += margin_, inner.max.z -= margin_;
  return inner;
}

void GroundFraming::HandleLateFrame() {
  engine::Node* center = node().Find("Center");
  engine::Node* camera_node = node().Find(kRigCameraPath);
  auto* camera = camera_node ? camera_node->Get<engine::Camera>() : nullptr;
  engine::Node* ground = Resolve(ground_);
  // Returning before the reset below leaves Center where it last stood.
  if (!center || !camera || !ground || !camera->is_active_and_enabled()) return;
  // The view from the rig's own place first, then the least shift that keeps it on the ground.
  center->SetLocalPosition({});
  engine::Vec3 shift = ShiftOntoGround(*camera, Inner(engine::WorldBoundsUnder(*ground)));
  // Moving Center sideways carries the camera and its rays along unturned, so the corner points
  // move by exactly this shift.
  center->SetPosition(node().position() + shift);
}

void GroundFraming::Describe(engine::ClassBuilder<GroundFraming>& c) {
  c.Field("ground_", &GroundFraming::ground_);
  c.Field("margin_", &GroundFraming::margin_);
}

IRONSINK_COMPONENT(GroundFraming);
