#include "engine/scene/handler_fault.h"

#include <iostream>
#include <string>

#include "engine/loop/runtime.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace engine {

void ReportHandlerFault(Component& component, std::string_view handler, std::exception_ptr error) {
  std::string what = "an exception that is not a std::exception";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  std::string line = "scene: " + std::string(handler) + " of " + component.component_class().name +
                     " on \"" + component.node().Path() + "\" threw: " + what +
                     "; the component is disabled";
  if (component.has_runtime())
    component.runtime().log().Error(line);
  else
    std::cerr << "error: " << line << "\n";
  // Disabling runs its disable handler, which may throw in turn: it is then reported once
  // more and the component is already disabled.
  component.SetEnabled(false);
}

}  // namespace engine
