/*
 * Carries a component's requests through its node and scene to the runtime that serves them. Any
 * link of that chain may be null, so the methods test it before they use it, and without a runtime
 * delayed calls and routines are dropped silently. Methods called by name are looked up in the
 * class table.
 */
#include "engine/scene/component.h"

#include "engine/loop/routine.h"
#include "engine/loop/runtime.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Set before the scene is told, so that code run from there sees the new value and a repeated
  // call with it returns at once. Off an active node only the flag changes.
  enabled_ = enabled;
  if (!node_ || !node_->scene_ || !node_->active_in_hierarchy_) return;
  if (enabled)
    node_->scene_->StartComponent(*this);
  else
    node_->scene_->StopComponent(*this);
}

bool Component::is_active_and_enabled() const {
  return enabled_ && node_ && node_->active_in_hierarchy();
}

bool Component::has_runtime() const {
  return node_ && node_->scene_ && node_->scene_->runtime();
}

const NodeSlots* Component::slots() const {
  return node_ ? node_->slots_ : nullptr;
}

Node* Component::Resolve(const NodeRef& ref) const {
  const NodeSlots* s = slots();
  return s ? ref.Get(*s) : nullptr;
}

// Checks nothing: the caller must know that has_runtime() holds.
Runtime& Component::runtime() const {
  return *node_->scene_->runtime();
}

bool Component::CallByName(std::string_view method, const MethodArg& arg) {
  if (const MethodInfo* m = class_->FindMethod(method)) {
    m->call(*this, arg);
    return true;
  }
  // The log belongs to the runtime, so without one an unknown name just returns false.
  if (has_runtime())
    runtime().log().Error("scene: " + class_->name + " has no method \"" + std::string(method) +
                          "\" callable by name");
  return false;
}

void Component::CallLater(std::string_view method, float seconds) {
  // Looked up now so that a wrong name is reported at the request, not when the call falls due.
  if (!class_->FindMethod(method)) {
    CallByName(method);  // logs the one error
    return;
  }
  if (!has_runtime() || destroyed_) return;
  Runtime& rt = runtime();
  // Due in game time: 1.5 seconds asked at 12.0 gives 13.5.
  rt.delayed_calls().Add(*this, std::string(method), rt.time().game_time() + seconds,
                         rt.time().frame());
}

std::size_t Component::CancelCall(std::string_view method) {
  if (!has_runtime()) return 0;
  return runtime().delayed_calls().Cancel(*this, method);
}

void Component::StartRoutine(Routine routine) {
  // has_runtime() comes first because it also proves node_ is not null.
  if (!has_runtime() || !node_->active_in_hierarchy() || destroyed_) return;
  Runtime& rt = runtime();
  rt.routines().Start(*this, std::move(routine), rt.time().game_time(), rt.time().frame());
}

void Component::StopAllRoutines() {
  if (has_runtime()) runtime().routines().StopFor(*this);
}

}  // namespace engine
