/*
 * Widens the camera's field of view on narrow screens so that the design's width stays in sight,
 * working it out again late in each frame and writing it only on a change.
 */
#include "ui/adapt/perspective_resize.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/view/camera.h"
#include "engine/view/screen.h"

float PerspectiveResize::CalcFov() {
  constexpr float kPi = 3.1415927f;
  const auto& screen = runtime().Service<engine::Screen>();
  aspect = static_cast<float>(screen.width()) / static_cast<float>(screen.height());
  if (aspect > kMaxAdaptedAspect) return fov;
  // At the design aspect this returns fov itself. At half that aspect a fov of 40 gives 2 *
  // sin(20°) = 0.684, so about 86 degrees, unless the cap below is lower.
  float s = (kDesignAspect / aspect) * std::sin(fov / 2.0f * kPi / 180.0f);
  // Past a sine of 1 no angle keeps the design's width: take the widest we allow.
  if (!(s < 1.0f)) return kWidestFov;
  return std::min(kWidestFov, 2.0f * std::asin(s) * 180.0f / kPi);
}

engine::Camera* PerspectiveResize::Target() {
  engine::Camera* camera = Resolve(target_camera);
  if (!camera) {
    // The camera found here becomes the target, so this search is repeated only if that one is
    // destroyed.
    camera = node().Get<engine::Camera>();
    target_camera = camera;
  }
  return camera;
}

void PerspectiveResize::HandleFirstFrame() {
  Target();
}

void PerspectiveResize::HandleLateFrame() {
  engine::Camera* camera = Target();
  if (!camera) return;
  float f = CalcFov();
  if (f != camera->field_of_view_) camera->field_of_view_ = f;
}

void PerspectiveResize::Describe(engine::ClassBuilder<PerspectiveResize>& c) {
  c.Field("fov", &PerspectiveResize::fov);
  c.Field("target_camera", &PerspectiveResize::target_camera);
}

IRONSINK_COMPONENT(PerspectiveResize);
