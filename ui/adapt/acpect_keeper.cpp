/*
 * Compares the wanted aspect ratio with the screen's on each frame and writes a centred viewport,
 * so a resized screen is followed without any notice.
 */
#include "ui/adapt/acpect_keeper.h"

#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/view/camera.h"
#include "engine/view/screen.h"

void AcpectKeeper::HandleFirstFrame() {
  camera_ = node().Get<engine::Camera>();
}

void AcpectKeeper::HandleFrame() {
  engine::Camera* camera = Resolve(camera_);
  if (!camera) return;
  // A ratio without both sides keeps nothing: leave the camera as it is.
  if (!(aspect_.x > 0) || !(aspect_.y > 0)) return;
  const auto& screen = runtime().Service<engine::Screen>();
  // Below 1 the screen is too wide and the width shrinks. On 1080 by 2400, s is 0.5625 / 0.45 =
  // 1.25, so the height is 0.8 and y is 0.1.
  float s = (aspect_.x / aspect_.y) /
            (static_cast<float>(screen.width()) / static_cast<float>(screen.height()));
  engine::Rect viewport{0, 0, 1, 1};
  if (s < 1) {
    viewport.width = s;
    viewport.x = 0.5f - viewport.width * 0.5f;
  } else {
    viewport.height = 1 / s;
    viewport.y = 0.5f - viewport.height * 0.5f;
  }
  camera->viewport_ = viewport;
}

IRONSINK_COMPONENT(AcpectKeeper);
