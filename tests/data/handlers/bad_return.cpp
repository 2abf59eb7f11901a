// Must not compile: a handler returns nothing.
#include "engine/scene/class_table.h"

class CreateReturnsInt : public engine::Component {
 public:
  int HandleCreate() { return 1; }
};

IRONSINK_COMPONENT(CreateReturnsInt);
