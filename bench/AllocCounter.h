// Counts heap allocations in the benchmark binary (every form of operator new is replaced).
#pragma once

#include <cstdint>

namespace prowl::bench {

uint64_t allocationCount();
// While on, every allocation writes its call stack to stderr (symbolise with addr2line), to find
// what a frame that should allocate nothing still allocates.
void traceAllocations(bool on);

}  // namespace prowl::bench
