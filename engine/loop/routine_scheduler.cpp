#include "engine/loop/routine_scheduler.h"

#include <algorithm>

namespace engine {

RoutineScheduler::~RoutineScheduler() {
  StopAll();
}

void RoutineScheduler::DestroyTask(Task& task) {
  while (!task.stack.empty()) {
    task.stack.back().destroy();
    task.stack.pop_back();
  }
}

bool RoutineScheduler::Step(Task& task, double now, std::int64_t frame) {
  running_.push_back(&task);
  bool alive = true;
  for (;;) {
    Routine::Handle h = task.stack.back();
    h.promise().wait = Routine::Wait::kNone;
    h.resume();
    if (task.cancelled) {
      alive = false;
      break;
    }
    auto& promise = h.promise();
    if (promise.error) {
      std::exception_ptr error = promise.error;
      if (on_error_) on_error_(*task.owner, error);
      alive = false;
      break;
    }
    if (h.done()) {
      h.destroy();
      task.stack.pop_back();
      if (task.stack.empty()) {
        alive = false;
        break;
      }
      continue;  // the parent goes on in this same step
    }
    if (promise.wait == Routine::Wait::kChild) {
      Routine::Handle child = std::exchange(promise.child, {});
      if (!child) continue;
      task.stack.push_back(child);
      continue;  // a child starts at once
    }
    task.suspended_frame = frame;
    task.wake_at = promise.wait == Routine::Wait::kSeconds ? now + promise.wait_seconds : now;
    break;
  }
  running_.pop_back();
  return alive;
}

void RoutineScheduler::Start(Component& owner, Routine routine, double now, std::int64_t frame) {
  if (!routine.valid()) return;
  Task task{&owner, {routine.Release()}};
  if (Step(task, now, frame)) {
    (ticking_ ? incoming_ : tasks_).push_back(std::move(task));
  } else {
    DestroyTask(task);
  }
}

void RoutineScheduler::Tick(double now, std::int64_t frame) {
  ticking_ = true;
  for (std::size_t i = 0; i < tasks_.size(); ++i) {
    Task& task = tasks_[i];
    if (task.cancelled || task.stack.empty()) continue;
    if (frame <= task.suspended_frame || now + 1e-9 < task.wake_at) continue;
    if (!Step(task, now, frame)) task.cancelled = true;
  }
  ticking_ = false;
  for (auto& task : tasks_)
    if (task.cancelled) DestroyTask(task);
  std::erase_if(tasks_, [](const Task& t) { return t.stack.empty(); });
  for (auto& task : incoming_)
    tasks_.push_back(std::move(task));
  incoming_.clear();
}

void RoutineScheduler::StopFor(const Component& owner) {
  auto stop = [&](std::vector<Task>& list) {
    for (auto& task : list) {
      if (task.owner != &owner || task.cancelled) continue;
      task.cancelled = true;
      bool running = std::find(running_.begin(), running_.end(), &task) != running_.end();
      if (!running && !ticking_) DestroyTask(task);
    }
    if (!ticking_ && running_.empty())
      std::erase_if(list, [](const Task& t) { return t.stack.empty(); });
  };
  stop(tasks_);
  stop(incoming_);
  // A task being started (not yet in a list) is on the running stack only.
  for (Task* task : running_)
    if (task->owner == &owner) task->cancelled = true;
}

void RoutineScheduler::StopAll() {
  for (auto& task : tasks_)
    DestroyTask(task);
  for (auto& task : incoming_)
    DestroyTask(task);
  tasks_.clear();
  incoming_.clear();
}

std::size_t RoutineScheduler::count() const {
  std::size_t n = 0;
  for (auto& t : tasks_)
    if (!t.cancelled && !t.stack.empty()) ++n;
  for (auto& t : incoming_)
    if (!t.cancelled && !t.stack.empty()) ++n;
  return n;
}

}  // namespace engine
