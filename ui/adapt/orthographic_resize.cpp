#include "ui/adapt/orthographic_resize.h"

#include <cmath>

#include "engine/loop/runtime.h"
#include "engine/scene/node.h"
#include "engine/view/camera.h"
#include "engine/view/screen.h"

float OrthographicResize::CalcSize() {
  const auto& screen = runtime().Service<engine::Screen>();
  aspect = static_cast<float>(screen.width()) / static_cast<float>(screen.height());
  if (aspect > maxAspect) aspect = maxAspect;
  float z = size ? size->local_scale().z : 1.0f;
  return z * kDesignAspect / aspect;
}

void OrthographicResize::HandleFirstFrame() {
  if (!target_camera) target_camera = node().Get<engine::Camera>();
}

void OrthographicResize::HandleLateFrame() {
  if (!target_camera) target_camera = node().Get<engine::Camera>();
  // Without the reference node there is no design size to keep.
  if (!target_camera || !size) return;
  float n = CalcSize();
  if (std::fabs(n - target_camera->orthographic_size_) > kTolerance)
    target_camera->orthographic_size_ = n;
}

IRONSINK_COMPONENT(OrthographicResize);
