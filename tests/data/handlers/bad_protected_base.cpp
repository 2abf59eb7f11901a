// Must not compile: the handler a base declares is protected, and the class registered is the
// derived one. Added, not registered: the check runs wherever the class table is built.
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"

class LateBase : public engine::Component {
 protected:
  void HandleLateFrame() {}
};

class LateDerived : public LateBase {};

void AddOne(engine::Node& node) {
  node.AddComponent<LateDerived>();
}
