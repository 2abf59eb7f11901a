// Where routine frames live: blocks carved from large chunks, sorted by size class, so that
// the frames the scheduler resumes every frame sit close together in memory and starting a
// routine costs no trip to the general allocator. Main thread only, like the routines.
#pragma once

#include <cstddef>

namespace engine {

class RoutineFramePool {
 public:
  static void* Allocate(std::size_t size);
  static void Free(void* block, std::size_t size) noexcept;
};

}  // namespace engine
