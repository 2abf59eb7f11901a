#include "engine/loop/routine_frame_pool.h"

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace engine {
namespace {

// Blocks come in steps of the frames' own alignment: with steps of a cache line, a frame a
// little over one line took two, and the scheduler's walk over every waiting routine read
// twice the memory it needed.
constexpr std::size_t kGranule = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
constexpr std::size_t kClasses =
    1024 / kGranule;  // up to 1 KiB; larger frames use the general allocator
constexpr std::size_t kChunkBytes = 64 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  FreeBlock* free[kClasses] = {};
  std::vector<std::unique_ptr<std::byte[]>> chunks;
  std::byte* cursor = nullptr;
  std::size_t left = 0;
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

// Rounds up to whole granules, counting from 0: 64 bytes give class 0, 65 give 1, 1024 give 15,
// and 1025 give 16, which is past the pool.
std::size_t ClassOf(std::size_t size) {
  return (size + kGranule - 1) / kGranule - 1;
}

}  // namespace

void* RoutineFramePool::Allocate(std::size_t size) {
  std::size_t c = ClassOf(size);
  if (c >= kClasses) return ::operator new(size);
  Pool& pool = ThePool();
  if (FreeBlock* b = pool.free[c]) {
    pool.free[c] = b->next;
    return b;
  }
  std::size_t bytes = (c + 1) * kGranule;
  // What is left of the old chunk is abandoned when the block does not fit.
  if (pool.left < bytes) {
    pool.chunks.push_back(std::make_unique<std::byte[]>(kChunkBytes));
    pool.cursor = pool.chunks.back().get();
    pool.left = kChunkBytes;
  }
  void* out = pool.cursor;
  pool.cursor += bytes;
  pool.left -= bytes;
  return out;
}

// The size must be the one passed to Allocate, since it alone selects the list or the general
// allocator.
void RoutineFramePool::Free(void* block, std::size_t size) noexcept {
  std::size_t c = ClassOf(size);
  if (c >= kClasses) {
    ::operator delete(block);
    return;
  }
  Pool& pool = ThePool();
  auto* b = static_cast<FreeBlock*>(block);
  b->next = pool.free[c];
  pool.free[c] = b;
}

}  // namespace engine
