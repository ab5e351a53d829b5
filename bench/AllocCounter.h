// Counts heap allocations in the benchmark binary (every form of operator new is replaced).
#pragma once

#include <cstdint>

namespace prowl {
class Log;
}

namespace prowl::bench {

uint64_t allocationCount();
// While on, every allocation writes its call stack to stderr (symbolise with addr2line), to find
// what a frame that should allocate nothing still allocates.
void traceAllocations(bool on);
// Fills `log` as a long session has, past its limit once, so that a new line takes the storage of
// a dropped one (the companion writes a line each physics step it stands in position).
void ageLog(Log& log);

}  // namespace prowl::bench
