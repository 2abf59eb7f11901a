// Must not compile: the per-frame handler takes no argument.
#include "engine/scene/class_table.h"

class FrameWithDelta : public engine::Component {
 public:
  void HandleFrame(float delta) { (void)delta; }
};

IRONSINK_COMPONENT(FrameWithDelta);
