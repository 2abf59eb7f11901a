// Runs the stepwise routines of the loaded scene.
#pragma once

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
  struct Task {
    Component* owner;
    std::vector<Routine::Handle> stack;  // the root first, the innermost child last
    double wake_at = 0;
    std::int64_t suspended_frame = 0;
    bool cancelled = false;
  };
  // Resumes the innermost routine and unwinds finished children; false when the task ended.
  bool Step(Task& task, double now, std::int64_t frame);
  static void DestroyTask(Task& task);

  std::vector<Task> tasks_;
  std::vector<Task> incoming_;  // started while Tick runs
  bool ticking_ = false;
  std::vector<Task*> running_;  // tasks being resumed, outermost first
  ErrorHandler on_error_;
};

}  // namespace engine
