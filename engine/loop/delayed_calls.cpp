/*
 * Keeps pending calls unsorted and picks the next due one by a full scan; an exception from a call
 * is reported, and the calls after it still run.
 */
#include "engine/loop/delayed_calls.h"

#include <algorithm>

#include "engine/scene/component.h"
#include "engine/scene/handler_fault.h"

namespace engine {

void DelayedCalls::Add(Component& target, std::string method, double due, std::int64_t frame) {
  calls_.push_back({&target, std::move(method), due, frame, next_order_++});
}

void DelayedCalls::Tick(double now, std::int64_t frame) {
  for (;;) {
    auto best = calls_.end();
    for (auto it = calls_.begin(); it != calls_.end(); ++it) {
      // A call never runs in the frame it was added with, so a method that reschedules itself with
      // no delay cannot loop here forever.
      if (it->frame >= frame || it->due > now + 1e-9) continue;
      if (best == calls_.end() || it->due < best->due ||
          (it->due == best->due && it->order < best->order))
        best = it;
    }
    if (best == calls_.end()) return;
    // Taken out before it runs, because the method may add or cancel calls and so invalidate
    // iterators.
    Call call = std::move(*best);
    calls_.erase(best);
    if (observer_) observer_(*call.target, call.method);
    try {
      call.target->CallByName(call.method);
    } catch (...) {
      ReportHandlerFault(*call.target, "delayed call " + call.method, std::current_exception());
    }
  }
}

void DelayedCalls::DropFor(const Component& target) {
  std::erase_if(calls_, [&](const Call& c) { return c.target == &target; });
}

std::size_t DelayedCalls::Cancel(const Component& target, std::string_view method) {
  return std::erase_if(calls_,
                       [&](const Call& c) { return c.target == &target && c.method == method; });
}

}  // namespace engine
