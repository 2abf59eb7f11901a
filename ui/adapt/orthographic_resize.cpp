/*
 * Recomputes the orthographic size late in each frame from the screen's aspect and writes it to
 * the camera only when it has moved past the tolerance.
 */
#include "ui/adapt/orthographic_resize.h"

#include <cmath>

#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/view/camera.h"
#include "engine/view/screen.h"

float OrthographicResize::CalcSize() {
  const auto& screen = runtime().Service<engine::Screen>();
  aspect = static_cast<float>(screen.width()) / static_cast<float>(screen.height());
  if (aspect > maxAspect) aspect = maxAspect;
  engine::Node* reference = Resolve(size);
  float z = reference ? reference->local_scale().z : 1.0f;
  // With z = 5 a 9:20 screen gives 5 * 0.5625 / 0.45 = 6.25. By default even a 9:16 screen is
  // limited to 0.55, giving about 5.11.
  return z * kDesignAspect / aspect;
}

engine::Camera* OrthographicResize::Target() {
  engine::Camera* camera = Resolve(target_camera);
  if (!camera) {
    // If the target is unset or has been destroyed, this node's camera takes its place and is
    // remembered, so later calls resolve it directly.
    camera = node().Get<engine::Camera>();
    target_camera = camera;
  }
  return camera;
}

void OrthographicResize::HandleFirstFrame() {
  Target();
}

void OrthographicResize::HandleLateFrame() {
  engine::Camera* camera = Target();
  // Without the reference node there is no design size to keep.
  if (!camera || !Resolve(size)) return;
  float n = CalcSize();
  if (std::fabs(n - camera->orthographic_size_) > kTolerance) camera->orthographic_size_ = n;
}

void OrthographicResize::Describe(engine::ClassBuilder<OrthographicResize>& c) {
  c.Field("size", &OrthographicResize::size);
  c.Field("target_camera", &OrthographicResize::target_camera);
  c.Field("maxAspect", &OrthographicResize::maxAspect);
}

IRONSINK_COMPONENT(OrthographicResize);
