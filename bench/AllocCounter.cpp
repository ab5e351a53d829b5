// Replacements of every operator new and delete that count allocations.
#include "AllocCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Log.h"

namespace {
std::atomic<uint64_t> allocations{0};
std::atomic<bool> tracing{false};
// Set while this thread is inside trace(). An allocation made there comes back through count() and
// would otherwise recurse; being per thread, it leaves the tracing of other threads alone.
thread_local bool inTrace = false;

// backtrace_symbols_fd writes without allocating; the first backtrace() loads the unwinder, so
// startTracing() runs one before the hook goes live.
void trace() {
  if (!tracing.load(std::memory_order_relaxed) || inTrace) return;
  inTrace = true;
  // On the stack, so the buffer itself allocates nothing; callers beyond 32 frames are cut off.
  void* frames[32];
  const int n = backtrace(frames, 32);
  static const char kHead[] = "--- allocation\n";
  (void)!write(STDERR_FILENO, kHead, sizeof kHead - 1);
  backtrace_symbols_fd(frames, n, STDERR_FILENO);
  inTrace = false;
}

void count() {
  // Relaxed order is enough: the counter must not lose increments, but no other data is published
  // through it.
  allocations.fetch_add(1, std::memory_order_relaxed);
  trace();
}

void* allocate(std::size_t size) {
  count();
  // malloc(0) may return null, which would look like a failure here, so an empty request takes one
  // byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
  count();
  const std::size_t a = static_cast<std::size_t>(align);
  // Rounds the size up to a multiple of the alignment for aligned_alloc: 100 bytes at 64 become
  // (100 + 63) / 64 * 64 = 128, and an empty request becomes 64.
  const std::size_t rounded = ((size ? size : 1) + a - 1) / a * a;
  if (void* p = std::aligned_alloc(a, rounded)) return p;
  throw std::bad_alloc();
}
}  // namespace

namespace prowl::bench {
uint64_t allocationCount() { return allocations.load(std::memory_order_relaxed); }

void traceAllocations(bool on) {
  if (on) {
    void* warm[1];
    backtrace(warm, 1);
  }
  // Stored after the warm-up, so what loading the unwinder allocates is counted but, with tracing
  // still off, not printed.
  tracing.store(on, std::memory_order_relaxed);
}

// The allocations made here are counted as well, so take the starting allocationCount() after this
// call.
void ageLog(Log& log) {
  // Past the twenty thousand lines a log keeps.
  for (int i = 0; i < 30000; ++i) log.info("an earlier line of a long session");
}
}  // namespace prowl::bench

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// Turns the bad_alloc of allocate() into the null this form promises. The attempt is counted
// either way, since count() runs before malloc.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return allocateAligned(size, a);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return allocateAligned(size, a);
  } catch (...) {
    return nullptr;
  }
}

// free() takes memory from both malloc and aligned_alloc, so every form of delete can ignore the
// size and alignment it is given. Releases are not counted.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
