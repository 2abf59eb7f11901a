// Must not compile: the per-frame handler is private, so it would never run.
#include "engine/scene/class_table.h"

class PrivateFrame : public engine::Component {
  void HandleFrame() {}
};

IRONSINK_COMPONENT(PrivateFrame);
