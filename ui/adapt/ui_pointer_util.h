// Whether the pointer is over a UI element, for game code that must not react to touches the
// UI takes.
#pragma once

#include <vector>

#include "engine/ui/ui_hit_test.h"

namespace engine {
class Runtime;
}

namespace UI {

class UIPointerUtil {
 public:
  // False when the runtime has no UI service.
  static bool IsPointerOverUIObject(engine::Runtime& runtime);
  // Every UI element under the pointer, topmost first; empty without a UI service.
  static std::vector<engine::UiHit> GetPointerOverUIObjects(engine::Runtime& runtime);
};

}  // namespace UI
