// Relays animation events of a node to code: CallEvent(n) to this instance's callback,
// CallCommand(word) to the one program-wide command callable, CloseSelf hides the node.
#pragma once

#include <functional>
#include <string>

#include "engine/core/do_nothing.h"
#include "engine/scene/component.h"

class AnimCallbackEvent : public engine::Component {
 public:
  std::function<void(int)> callback = engine::DoNothing<int>();
  // One for the whole program; any code may replace it.
  static inline std::function<void(const std::string&)> callback_cmd =
      engine::DoNothing<const std::string&>();

  void SetCallback(std::function<void(int)> _callback) { callback = std::move(_callback); }
  void CallEvent(int n) { callback(n); }
  void CallCommand(const std::string& cmd) { callback_cmd(cmd); }
  void CloseSelf();

  static void Describe(engine::ClassBuilder<AnimCallbackEvent>& c) {
    c.Method("CallEvent", &AnimCallbackEvent::CallEvent);
    c.Method("CallCommand", &AnimCallbackEvent::CallCommand);
    c.Method("CloseSelf", &AnimCallbackEvent::CloseSelf);
  }
};
