// Must not compile: a handler has one declaration, not an overload set.
#include "engine/scene/class_table.h"

class TwoDestroys : public engine::Component {
 public:
  void HandleDestroy() {}
  void HandleDestroy(int reason) { (void)reason; }
};

IRONSINK_COMPONENT(TwoDestroys);
