// The base of everything that sits on a scene node and reacts to the engine's handlers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/scene/component_class.h"
#include "engine/scene/method_arg.h"
#include "engine/scene/node_ref.h"

namespace engine {

class Node;
class Runtime;
class Routine;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  Node& node() const { return *node_; }
  const ComponentClass& component_class() const { return *class_; }

  bool enabled() const { return enabled_; }
  // Enabling a component whose node is active in the hierarchy runs its enable handler at
  // once; disabling runs its disable handler.
  void SetEnabled(bool enabled);
  // Enabled, and its node active in the hierarchy: its handlers run.
  bool is_active_and_enabled() const;
  bool created() const { return created_; }

  // The engine this component runs in. Only for components in a loaded scene.
  Runtime& runtime() const;
  bool has_runtime() const;

  // Calls a method of this component's class table by name. An unknown name logs one error
  // naming the class and the method and does nothing else; returns whether it ran.
  bool CallByName(std::string_view method, const MethodArg& arg = {});
  // A delayed call by name: runs on the main thread at the first frame after `seconds`,
  // dropped if this component is destroyed first.
  void CallLater(std::string_view method, float seconds);
  // Drops this component's pending delayed calls of `method`; none pending is no error.
  // Returns how many were dropped.
  std::size_t CancelCall(std::string_view method);
  // Starts a stepwise routine on this component. It runs at once up to its first wait and
  // ends when the component is destroyed or its node becomes inactive.
  void StartRoutine(Routine routine);
  void StopAllRoutines();

  // The node or component a reference names while it lives, looked up in this component's
  // scene; null once it has been destroyed, and for a component that is in no scene.
  Node* Resolve(const NodeRef& ref) const;
  template <class T>
  T* Resolve(const ComponentRef<T>& ref) const {
    const NodeSlots* s = slots();
    return s ? ref.Get(*s) : nullptr;
  }

 private:
  friend class Node;
  friend class Scene;
  friend class HandlerList;

  const NodeSlots* slots() const;

  Node* node_ = nullptr;
  const ComponentClass* class_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool running_ = false;  // create/enable handlers have run and disable has not
  bool first_frame_done_ = false;
  bool pending_first_frame_ = false;
  bool destroyed_ = false;
  int frame_slot_ = -1, physics_slot_ = -1, late_slot_ = -1;
};

}  // namespace engine
