// Must not compile: the engine derives a probe from a component class to find its handlers.
#include "engine/scene/class_table.h"

class Sealed final : public engine::Component {
 public:
  void HandleFrame() {}
};

IRONSINK_COMPONENT(Sealed);
