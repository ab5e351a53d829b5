// Reads /proc/self/status and the allocator's own figures.
#include "engine/render/ProcessMemory.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace prowl {

// Takes one snapshot from two independent sources: the kernel's per-process status text and
// glibc's allocator totals. A figure whose source is absent keeps the zero it was initialised
// with.
ProcessMemory ProcessMemory::read() {
  ProcessMemory m;
  if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    const struct {
      const char* key;
      std::size_t ProcessMemory::*field;
    } keys[] = {{"VmHWM:", &ProcessMemory::peakKb},
                {"VmRSS:", &ProcessMemory::residentKb},
                {"RssAnon:", &ProcessMemory::anonymousKb},
                {"RssFile:", &ProcessMemory::fileKb},
                {"RssShmem:", &ProcessMemory::sharedKb}};
    while (std::fgets(line, sizeof line, f)) {
      for (const auto& k : keys) {
        const std::size_t n = std::strlen(k.key);
        // The parse skips the blanks after the key and stops at the unit, so "VmRSS:   5120 kB"
        // stores 5120.
        if (std::strncmp(line, k.key, n) == 0) m.*k.field = std::size_t(std::strtoull(line + n, nullptr, 10));
      }
    }
    std::fclose(f);
  }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  const struct mallinfo2 h = mallinfo2();
  // Large blocks that malloc maps on their own are counted in hblkhd and not in uordblks, hence
  // the sum. The division drops the remainder: 1536 bytes give 1.
  m.heapInUseKb = (h.uordblks + h.hblkhd) / 1024;
  m.heapFreeKb = h.fordblks / 1024;
#endif
  return m;
}

void ProcessMemory::releaseFreeHeap() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace prowl
