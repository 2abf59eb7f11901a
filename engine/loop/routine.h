// Stepwise routines on C++20 coroutines. A routine is a coroutine that returns `Routine` and
// suspends with `co_await WaitSeconds{n}`, `co_await NextFrame{}` or `co_await` another
// routine (which then runs to its end first):
//
//   engine::Routine Blink(Node* n) {
//     for (int i = 0; i < 3; ++i) {
//       n->SetActive(!n->active_self());
//       co_await engine::WaitSeconds{0.5f};
//     }
//   }
//   component.StartRoutine(Blink(node));
//
// A routine belongs to the component that started it. The game loop resumes it after the
// per-frame handlers; it ends, with its frame and locals freed, when it returns, when its
// component is destroyed, or when the component's node becomes inactive.
#pragma once

#include <exception>
#include <utility>
#include "engine/loop/coroutine_compat.h"

#include "engine/loop/routine_frame_pool.h"

namespace engine {

struct WaitSeconds {
  float seconds;
};
struct NextFrame {};

class Routine {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  enum class Wait { kNone, kFrame, kSeconds, kChild, kDone };

  struct promise_type {
    Wait wait = Wait::kNone;
    float wait_seconds = 0;
    Handle child;   // the routine this one waits on
    Handle parent;  // the routine waiting on this one
    std::exception_ptr error;

    static void* operator new(std::size_t size) { return RoutineFramePool::Allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept {
      RoutineFramePool::Free(p, size);
    }

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept {
      wait = Wait::kDone;
      return {};
    }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    coro::suspend_always await_transform(WaitSeconds w) {
      wait = Wait::kSeconds;
      wait_seconds = w.seconds;
      return {};
    }
    coro::suspend_always await_transform(NextFrame) {
      wait = Wait::kFrame;
      return {};
    }
    coro::suspend_always await_transform(Routine&& r) {
      wait = Wait::kChild;
      child = r.Release();
      return {};
    }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  bool valid() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

}  // namespace engine
