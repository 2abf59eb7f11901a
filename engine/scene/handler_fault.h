// What happens when a handler throws: one error line naming the handler, the component's class
// and its node's path; the component is disabled (its handlers stop running) and the frame
// goes on. Every place the engine calls a component's handler goes through these.
#pragma once

#include <exception>
#include <string_view>

#include "engine/scene/component_class.h"

namespace engine {

class Collider;
class Component;

// Reports `error`, thrown by `handler` of `component`, and disables the component.
void ReportHandlerFault(Component& component, std::string_view handler, std::exception_ptr error);

// Calls a handler; returns false when it threw (and was reported).
inline bool RunHandler(Component& component, std::string_view handler, HandlerFn fn) {
  try {
    fn(component);
    return true;
  } catch (...) {
    ReportHandlerFault(component, handler, std::current_exception());
    return false;
  }
}
inline bool RunTriggerHandler(Component& component, std::string_view handler, TriggerFn fn,
                              Collider& other) {
  try {
    fn(component, other);
    return true;
  } catch (...) {
    ReportHandlerFault(component, handler, std::current_exception());
    return false;
  }
}

}  // namespace engine
