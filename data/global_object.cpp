/*
 * Keeps one map from node name to the first object created under it, filled at creation and
 * emptied at destruction.
 */
#include "data/global_object.h"

#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

IRONSINK_COMPONENT(GlobalObject);

GlobalObject* GlobalObject::GetInstance(std::string_view _name) {
  auto it = instanceMap.find(_name);
  return it == instanceMap.end() ? nullptr : it->second;
}

void GlobalObject::HandleCreate() {
  const std::string& name = node().name();
  if (instanceMap.contains(name)) {
    // The name is taken: this copy goes, the registered object stays as it was.
    if (node().scene()) node().scene()->Destroy(&node());
    return;
  }
  node().SetPersistent(true);
  instanceMap.emplace(name, this);
}

void GlobalObject::HandleDestroy() {
  // The search goes by pointer, not by name, so a rejected duplicate erases nothing when it is
  // destroyed.
  for (auto it = instanceMap.begin(); it != instanceMap.end(); ++it) {
    if (it->second == this) {
      instanceMap.erase(it);
      return;
    }
  }
}
