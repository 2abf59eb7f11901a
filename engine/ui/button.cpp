/*
 * Runs a button's click and reads its by-name calls from content. Click checks that the button can
 * take it, then works through copies of the code listeners and the content calls, in that order.
 * The codec checks a call's node, method and argument while reading, so a bad entry throws before
 * it can reach calls_.
 */
#include "engine/ui/button.h"

#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/ui/ui_system.h"

namespace engine {

void Button::AddClickListener(std::function<void()> listener) {
  if (listener) listeners_.push_back(std::move(listener));
}

bool Button::Click() {
  if (!IsInteractable()) return false;
  if (has_runtime()) runtime().TraceEvent("click", {{"node", node().Path()}});
  // A copy: a listener may clear or add listeners, or destroy this button's node.
  std::vector<std::function<void()>> listeners = listeners_;
  // Copied before the first callback runs: from there on nothing in this function touches a
  // member, so both loops can finish after the button is gone.
  std::vector<ClickCall> calls = calls_;
  for (auto& l : listeners)
    l();
  for (auto& c : calls)
    if (c.node) c.node->CallByName(c.method, c.arg);
  return true;
}

void Button::HandleDisable() {
  if (!has_runtime()) return;
  // The event system holds a plain pointer to the pressed button until the release, so it has to
  // let go of this one here.
  if (UiSystem* ui = runtime().FindSystem<UiSystem>()) ui->events().Forget(*this);
}

void FieldCodec<ClickCall>::Read(const Json& j, ClickCall& v, FieldReader& r) {
  if (!j.is_object())
    throw FieldValueError(std::string("expected {\"node\", \"method\"}, found ") + j.type_name());
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "node" && it.key() != "method" && it.key() != "arg")
      throw FieldValueError("unknown key \"" + it.key() + "\" (a call has node, method, arg)");
  auto node = j.find("node");
  auto method = j.find("method");
  if (node == j.end() || !node->is_string()) throw FieldValueError("\"node\" must be a node path");
  if (method == j.end() || !method->is_string() || method->get<std::string>().empty())
    throw FieldValueError("\"method\" must be a method name");
  ClickCall call;
  call.node = &r.ResolveNode(node->get<std::string>());
  call.method = method->get<std::string>();
  bool found = false;
  for (std::size_t i = 0; i < call.node->component_count() && !found; ++i)
    found = call.node->component(i)->component_class().FindMethod(call.method) != nullptr;
  if (!found)
    throw FieldValueError("no component on \"" + node->get<std::string>() + "\" has a method \"" +
                          call.method + "\" callable by name");
  if (auto arg = j.find("arg"); arg != j.end()) {
    // Integers are tested first because is_number() is true for them too: 3 is kept as an int, 1.5
    // as a float.
    if (arg->is_number_integer()) {
      call.arg = arg->get<int>();
    } else if (arg->is_number()) {
      call.arg = arg->get<float>();
    } else if (arg->is_string()) {
      call.arg = arg->get<std::string>();
    } else {
      throw FieldValueError("\"arg\" must be a number or text");
    }
  }
  // Assigned last, so a throw above leaves `v` as it was.
  v = std::move(call);
}

IRONSINK_COMPONENT(Button);

}  // namespace engine
