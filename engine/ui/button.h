// A UI button. A click (a press and a release over it, see UiEventSystem) runs, in order: the
// `click` trace event with the node's path, the listeners code added, then the calls by name
// the content file gave, e.g.
//   {"type": "Button", "calls": [{"node": "Menu", "method": "Restart"}]}
// Clearing the listeners leaves the content calls in place. A button that is not interactable,
// disabled or on an inactive node takes no click.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/field_codec.h"
#include "engine/scene/method_arg.h"

namespace engine {

class Node;

// A method called by name on a node's components when the button is clicked.
struct ClickCall {
  Node* node = nullptr;
  std::string method;
  MethodArg arg;
};

// {"node": "path from the file's top", "method": "Name", "arg": 3 | 1.5 | "text"}; the node
// must carry a component with that method.
template <>
struct FieldCodec<ClickCall> {
  static void Read(const Json& j, ClickCall& v, FieldReader& r);
};

class Button : public Component {
 public:
  bool interactable_ = true;
  std::vector<ClickCall> calls_;

  void ClearClickListeners() { listeners_.clear(); }
  void AddClickListener(std::function<void()> listener);
  std::size_t click_listener_count() const { return listeners_.size(); }

  bool IsInteractable() const { return interactable_ && is_active_and_enabled(); }
  // Runs the click when the button is interactable; returns whether it ran. Listeners added or
  // cleared by a listener take effect from the next click.
  bool Click();

  void HandleDisable();

  static void Describe(ClassBuilder<Button>& c) {
    c.Field("interactable_", &Button::interactable_);
    c.Field("calls", &Button::calls_);
    c.Method("Click", &Button::ClickByName);
  }

 private:
  void ClickByName() { Click(); }
  std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
