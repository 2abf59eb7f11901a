// Fits a UI node's anchors to the screen's safe area, so that what it holds keeps clear of
// cut-outs and system bars. It refits whenever the screen's pixel size or its safe area changes
// (the first frame included; a rotation of a phone moves its notch without a new size); the node's
// offsets stay as the scene set them. A node shown for the first time fits as it is enabled, so the
// frame that shows it already has it in place.
#pragma once

#include "engine/math/rect.h"
#include "engine/scene/component.h"

namespace engine {
class Screen;
}

class SimpleSafeArea : public engine::Component {
 public:
  int pre_w = 0;
  int pre_h = 0;
  engine::Rect pre_safe{};  // the safe area last fitted to

  // A copy of the screen's safe area (pixels, origin at the bottom-left).
  static engine::Rect GetSafeArea(const engine::Screen& screen);

  // The per-frame check, run as the node is enabled too.
  void HandleEnable() { HandleFrame(); }
  void HandleFrame();

  static void Describe(engine::ClassBuilder<SimpleSafeArea>&) {}

 private:
  bool CheckUpdateScreenSize();
};
