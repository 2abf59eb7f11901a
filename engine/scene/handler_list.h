// An ordered list of components to call one handler on. Entries removed while the list is
// being walked are blanked and swept afterwards, so a handler may enable or disable any
// component, itself included.
#pragma once

#include <vector>

#include "engine/scene/component_class.h"

namespace engine {

class Component;

class HandlerList {
 public:
  explicit HandlerList(int Component::*slot) : slot_(slot) {}

  void Add(Component& c, HandlerFn fn);
  void Remove(Component& c);
  // Calls every entry present when the walk starts; entries added meanwhile wait for the next.
  void Run();
  std::size_t size() const { return entries_.size() - blanks_; }

 private:
  struct Entry {
    Component* component;
    HandlerFn fn;
  };
  void Sweep();

  int Component::*slot_;
  std::vector<Entry> entries_;
  std::size_t blanks_ = 0;
  int walking_ = 0;
};

}  // namespace engine
