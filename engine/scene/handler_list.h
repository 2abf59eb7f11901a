// An ordered list of components to call one handler on. Entries removed while the list is
// being walked are blanked and swept afterwards, so a handler may enable or disable any
// component, itself included. Removals outside a walk blank too, and the list is swept once
// blanks make up half of it, so removing many components costs time in proportion to them.
// A handler that throws is reported and its component disabled (engine/scene/handler_fault.h);
// the walk goes on with the next entry.
#pragma once

#include <vector>

#include "engine/scene/component_class.h"

namespace engine {

class Component;

class HandlerList {
 public:
  // `handler` names the handler in fault reports ("HandleFrame").
  HandlerList(int Component::*slot, const char* handler) : slot_(slot), handler_(handler) {}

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
  // Calls entries [begin, end) until one throws; returns the index of the one that threw, or
  // `end`.
  std::size_t RunUntilFault(std::size_t begin, std::size_t end);

  int Component::*slot_;
  const char* handler_;
  std::vector<Entry> entries_;
  std::size_t blanks_ = 0;
  int walking_ = 0;
};

}  // namespace engine
