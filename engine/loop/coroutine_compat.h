// The C++20 coroutine library types under one name, `engine::coro`: <coroutine> where the
// standard library has it, <experimental/coroutine> where it keeps them only there (the libc++
// of the WebAssembly toolchain).
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif
