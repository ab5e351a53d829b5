// What the process holds in memory right now and at its peak: resident pages by kind and the heap
// as the allocator sees it. For the window's memory budget (automation and tests read it).
#pragma once

#include <cstddef>

namespace prowl {

struct ProcessMemory {
  std::size_t peakKb = 0;      // highest resident set so far (VmHWM)
  std::size_t residentKb = 0;  // resident now: anonymous + file-backed + shared
  std::size_t anonymousKb = 0;
  std::size_t fileKb = 0;  // code and data of the executable and its libraries (the GL driver's too)
  std::size_t sharedKb = 0;
  std::size_t heapInUseKb = 0;  // allocated through malloc and not freed
  std::size_t heapFreeKb = 0;   // freed but still held by the allocator

  // Zeros where the system does not tell (no /proc).
  static ProcessMemory read();
  // Hands the allocator's free pages back to the system; the resident set falls by what it held.
  static void releaseFreeHeap();
};

}  // namespace prowl
