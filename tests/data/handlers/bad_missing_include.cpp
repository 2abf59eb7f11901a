// Must not compile: IRONSINK_COMPONENT builds the class table, which needs class_table.h.
#include "engine/scene/component.h"

class NoTable : public engine::Component {
 public:
  void HandleFrame() {}
};

IRONSINK_COMPONENT(NoTable);
