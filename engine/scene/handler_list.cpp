/*
 * Keeps the components to call in order, while each component stores its own index in the list
 * through slot_, negative when absent. That makes adding and removing direct, without a search,
 * and a second Add harmless. Removal only blanks an entry; Sweep closes the gaps, and never during
 * a walk, nested ones included, so indices hold still.
 */
#include "engine/scene/handler_list.h"

#include <exception>

#include "engine/scene/component.h"
#include "engine/scene/handler_fault.h"

namespace engine {

namespace {
constexpr std::size_t kPrefetchAhead = 8;
}  // namespace

void HandlerList::Add(Component& c, HandlerFn fn) {
  if (c.*slot_ >= 0) return;
  c.*slot_ = static_cast<int>(entries_.size());
  entries_.push_back({&c, fn});
}

void HandlerList::Remove(Component& c) {
  int slot = c.*slot_;
  if (slot < 0) return;
  entries_[slot].component = nullptr;
  c.*slot_ = -1;
  ++blanks_;
  if (walking_ == 0 && blanks_ * 2 > entries_.size()) Sweep();
}

std::size_t HandlerList::RunUntilFault(std::size_t begin, std::size_t end) {
  std::size_t i = begin;
  Component* current = nullptr;  // kept: the handler may blank its own entry before it throws
  try {
    for (; i < end; ++i) {
      // Components lie scattered in memory: ask for one a few entries ahead while this one runs.
      if (i + kPrefetchAhead < end) __builtin_prefetch(entries_[i + kPrefetchAhead].component);
      // A copy, because the handler may add entries and so reallocate the vector.
      Entry e = entries_[i];
      current = e.component;
      if (current) e.fn(*current);
    }
  } catch (...) {
    ReportHandlerFault(*current, handler_, std::current_exception());
  }
  return i;
}

void HandlerList::Run() {
  if (walking_ == 0 && blanks_ > 0) Sweep();
  ++walking_;
  const std::size_t count = entries_.size();
  // If entry 2 of 5 throws, the walk resumes at 3; without a fault the result passes count and the
  // loop ends.
  for (std::size_t i = 0; i < count;)
    i = RunUntilFault(i, count) + 1;
  --walking_;
  if (walking_ == 0 && blanks_ > 0) Sweep();
}

void HandlerList::Sweep() {
  std::size_t out = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i].component) continue;
    entries_[out] = entries_[i];
    entries_[out].component->*slot_ = static_cast<int>(out);
    ++out;
  }
  entries_.resize(out);
  blanks_ = 0;
}

}  // namespace engine
