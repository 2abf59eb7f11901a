// A heap laid out differently, for tests that a program's results do not follow where its memory
// lands. Loaded into a process with LD_PRELOAD:
// - IRONSINK_HEAP_SHIFT=N moves the heap's end by N bytes before the program starts, so that
//   the blocks it allocates lie N bytes further on, in the same order and the same places
//   relative to each other (with address randomisation off, the one change from a plain run);
// - IRONSINK_HEAP_SEED=N puts a spare block of a size drawn from the seed before some
//   allocations and holds some freed blocks back for a while, so that the addresses allocations
//   get, their order, and which freed block is handed out again all change with the seed.
// Every allocation still gets the block it asked for. Without either variable it changes
// nothing.
#include <stdatomic.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

// glibc's own allocator, under the names it exports for this.
extern void* __libc_malloc(size_t size);
extern void __libc_free(void* block);

enum { kHeld = 64 };

static atomic_flag lock = ATOMIC_FLAG_INIT;
static int state = -1;  // -1: not read yet, 0: off, 1: on
static uint64_t rng;
static void* held[kHeld];
static unsigned held_next;

static void Lock(void) {
  while (atomic_flag_test_and_set_explicit(&lock, memory_order_acquire)) {
  }
}
static void Unlock(void) { atomic_flag_clear_explicit(&lock, memory_order_release); }

static uint64_t Next(void) {
  rng ^= rng << 13;
  rng ^= rng >> 7;
  rng ^= rng << 17;
  return rng;
}

// Called with the lock held.
static int On(void) {
  if (state < 0) {
    const char* seed = getenv("IRONSINK_HEAP_SEED");
    state = seed != NULL && seed[0] != '\0';
    rng = 0x9E3779B97F4A7C15ull * (uint64_t)(state ? strtoull(seed, NULL, 10) + 1 : 1);
  }
  return state;
}

__attribute__((constructor)) static void ShiftHeap(void) {
  const char* shift = getenv("IRONSINK_HEAP_SHIFT");
  if (shift != NULL && shift[0] != '\0') (void)sbrk((intptr_t)strtol(shift, NULL, 10));
}

void* malloc(size_t size) {
  Lock();
  size_t spare = 0;
  if (On() && Next() % 3 == 0) spare = 16 + (size_t)(Next() % 48) * 16;
  Unlock();
  if (spare) (void)__libc_malloc(spare);  // kept for good
  return __libc_malloc(size);
}

void free(void* block) {
  if (block == NULL) return;
  void* release = block;
  Lock();
  if (On() && Next() % 2 == 0) {
    release = held[held_next];
    held[held_next] = block;
    held_next = (held_next + 1) % kHeld;
  }
  Unlock();
  if (release) __libc_free(release);
}
