// Runs the stepwise routines of the loaded scene.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/loop/routine.h"

namespace engine {

class Component;

class RoutineScheduler {
 public:
  using ErrorHandler = std::function<void(Component&, std::exception_ptr)>;

  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Runs the routine up to its first wait, then keeps it until it ends.
  void Start(Component& owner, Routine routine, double now, std::int64_t frame);
  // Resumes every routine whose wait is over. A routine is never resumed in the frame in
  // which it suspended.
  void Tick(double now, std::int64_t frame);
  // Ends every routine of `owner`.
  void StopFor(const Component& owner);
  void StopAll();

  std::size_t count() const;
  void SetErrorHandler(ErrorHandler handler) { on_error_ = std::move(handler); }

 private:
  // Kept small, since Tick walks them all every frame: a routine waiting on a child is found
  // through the child's promise, and a cancelled task has no owner.
  struct Task {
    Component* owner;
    Routine::Handle top;  // the innermost routine, the one that runs
    double wake_at = 0;
    std::int64_t suspended_frame = 0;
    bool ended() const { return !top; }
    bool cancelled() const { return owner == nullptr; }
  };
  // Resumes the innermost routine and unwinds finished children; false when the task ended.
  bool Step(Task& task, double now, std::int64_t frame);
  bool Settle(Task& task, double now, std::int64_t frame);
  static void DestroyTask(Task& task);
  bool IsRunning(const Task& task) const;

  std::vector<Task> tasks_;
  std::vector<Task> incoming_;  // started while Tick runs
  // Tasks being resumed, outermost first: a routine may start another inside its own step.
  static constexpr int kMaxNesting = 64;
  Task* running_[kMaxNesting] = {};
  int running_depth_ = 0;
  bool ticking_ = false;
  bool any_cancelled_ = false;  // some task waits to be destroyed
  ErrorHandler on_error_;
};

}  // namespace engine
