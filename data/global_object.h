// The registry of persistent named objects. A node carrying GlobalObject registers itself under
// its node name when it is created and is kept across scene loads; a second node of a name
// already registered is destroyed at its creation, so each name stands for one object for the
// whole run. Put the component on a top-level node: only top-level nodes survive a scene load.
//
//   GlobalObject* core = GlobalObject::GetInstance("SystemCore");   // null when absent
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/scene/component.h"

class GlobalObject : public engine::Component {
 public:
  // The registered object whose node is named `_name` (exact, case-sensitive), or null. A
  // missing name is no error: nothing is logged or created.
  static GlobalObject* GetInstance(std::string_view _name);

  void HandleCreate();
  // The registered object leaves the registry when its node is destroyed (at the end of the
  // run, or of a test's engine), so the registry never holds a destroyed object.
  void HandleDestroy();

  static void Describe(engine::ClassBuilder<GlobalObject>&) {}

 private:
  // Registered objects by node name; one for the whole run, touched on the main thread only.
  static inline std::map<std::string, GlobalObject*, std::less<>> instanceMap;
};
