// Must not compile: a trigger handler takes `engine::Collider&`, not a const one.
#include "engine/scene/class_table.h"

class ConstTrigger : public engine::Component {
 public:
  void HandleTriggerEntry(const engine::Collider&) {}
};

IRONSINK_COMPONENT(ConstTrigger);
