#include "engine/loop/routine_scheduler.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

RoutineScheduler::~RoutineScheduler() {
  StopAll();
}

// Frees from the innermost routine outwards. The parent is read first because the promise lives in
// the frame being destroyed. A second call finds a null top and does nothing.
void RoutineScheduler::DestroyTask(Task& task) {
  Routine::Handle h = task.top;
  while (h) {
    Routine::Handle parent = h.promise().parent;
    h.destroy();
    h = parent;
  }
  task.top = {};
}

bool RoutineScheduler::IsRunning(const Task& task) const {
  for (int i = 0; i < running_depth_; ++i)
    if (running_[i] == &task) return true;
  return false;
}

bool RoutineScheduler::Step(Task& task, double now, std::int64_t frame) {
  if (running_depth_ == kMaxNesting)
    throw std::logic_error("routines start routines more than 64 levels deep");
  running_[running_depth_++] = &task;
  Routine::Handle h = task.top;
  auto* promise = &h.promise();
  promise->wait = Routine::Wait::kNone;
  h.resume();
  bool alive = Settle(task, now, frame);
  --running_depth_;
  return alive;
}

// After a resume: unwinds finished children, starts awaited ones, records the next wait.
bool RoutineScheduler::Settle(Task& task, double now, std::int64_t frame) {
  Component* owner = task.owner;
  for (;;) {
    // The code just resumed may have stopped its own owner. The caller destroys the frames.
    if (task.cancelled()) return false;
    Routine::Handle h = task.top;
    auto& promise = h.promise();
    // An error in a child ends the whole task: the waiting parents are destroyed without being
    // resumed and cannot catch it.
    if (promise.error) [[unlikely]] {
      if (on_error_) on_error_(*owner, promise.error);
      return false;
    }
    Routine::Handle next;
    if (h.done()) {
      next = promise.parent;
      h.destroy();
      task.top = next;
      if (!next) return false;  // the whole routine has ended
    } else if (promise.wait == Routine::Wait::kChild) {
      // Awaiting an empty Routine leaves no child, so the same routine simply goes on.
      next = std::exchange(promise.child, {});
      if (next) {
        next.promise().parent = h;
        task.top = next;
      } else {
        next = h;
      }
    } else {
      task.suspended_frame = frame;
      // A frame wait is due at once by time; suspended_frame is what holds it until a later frame.
      task.wake_at = promise.wait == Routine::Wait::kSeconds ? now + promise.wait_seconds : now;
      return true;
    }
    // A parent whose child ended goes on, and a new child starts, in this same step.
    next.promise().wait = Routine::Wait::kNone;
    next.resume();
  }
}

void RoutineScheduler::Start(Component& owner, Routine routine, double now, std::int64_t frame) {
  if (!routine.valid()) return;
  Task task{&owner, routine.Release()};
  // During Tick the new task goes to incoming_, as growing tasks_ could move the tasks that Tick
  // and running_ point to.
  if (Step(task, now, frame)) {
    (ticking_ ? incoming_ : tasks_).push_back(task);
  } else {
    DestroyTask(task);
  }
}

void RoutineScheduler::Tick(double now, std::int64_t frame) {
  ticking_ = true;
  const double due = now + 1e-9;
  const std::size_t count = tasks_.size();
  // The task being resumed is the outermost entry of the running stack: the depth is set once
  // for the whole walk and the entry per task (a routine may start another inside its step).
  const int base = running_depth_;
  running_depth_ = base + 1;
  for (std::size_t i = 0; i < count; ++i) {
    Task& task = tasks_[i];
    if (task.cancelled() || frame <= task.suspended_frame || due < task.wake_at) continue;
    // The common case inline: one resume that ends in another plain wait. Every suspension
    // records its wait (the awaits and the final suspension), so the last one is not cleared.
    Routine::Handle h = task.top;
    auto& promise = h.promise();
    running_[base] = &task;
    h.resume();
    // Ending (with or without an error) passes through the final wait, kDone.
    const auto wait = promise.wait;
    if ((wait == Routine::Wait::kFrame || wait == Routine::Wait::kSeconds) && !task.cancelled())
        [[likely]] {
      task.suspended_frame = frame;
      task.wake_at = wait == Routine::Wait::kSeconds ? now + promise.wait_seconds : now;
      continue;
    }
    if (!Settle(task, now, frame)) {
      task.owner = nullptr;
      any_cancelled_ = true;
    }
  }
  running_depth_ = base;
  ticking_ = false;
  if (any_cancelled_) {
    for (auto& task : tasks_)
      if (task.cancelled()) DestroyTask(task);
    std::erase_if(tasks_, [](const Task& t) { return t.ended(); });
    any_cancelled_ = false;
  }
  if (!incoming_.empty()) {
    tasks_.insert(tasks_.end(), incoming_.begin(), incoming_.end());
    incoming_.clear();
  }
}

// Destroys a task at once only outside Tick and when it is not being resumed. Otherwise the
// cleared owner makes Settle end it, or the sweep after the walk frees it.
void RoutineScheduler::StopFor(const Component& owner) {
  auto stop = [&](std::vector<Task>& list) {
    for (auto& task : list) {
      if (task.owner != &owner) continue;
      task.owner = nullptr;
      any_cancelled_ = true;
      if (!ticking_ && !IsRunning(task)) DestroyTask(task);
    }
  };
  stop(tasks_);
  stop(incoming_);
  // A task being started is not in a list yet: only on the running stack.
  for (int i = 0; i < running_depth_; ++i)
    if (running_[i]->owner == &owner) running_[i]->owner = nullptr;
  if (!ticking_ && running_depth_ == 0 && any_cancelled_) {
    std::erase_if(tasks_, [](const Task& t) { return t.ended(); });
    std::erase_if(incoming_, [](const Task& t) { return t.ended(); });
    any_cancelled_ = false;
  }
}

// Does not check for running tasks, so it must not be called from inside a routine.
void RoutineScheduler::StopAll() {
  for (auto& task : tasks_)
    DestroyTask(task);
  for (auto& task : incoming_)
    DestroyTask(task);
  tasks_.clear();
  incoming_.clear();
}

// A task still in its first step is in neither list and is not counted.
std::size_t RoutineScheduler::count() const {
  std::size_t n = 0;
  for (auto& t : tasks_)
    n += !t.cancelled() && !t.ended();
  for (auto& t : incoming_)
    n += !t.cancelled() && !t.ended();
  return n;
}

}  // namespace engine
