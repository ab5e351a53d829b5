// Counts heap allocations in the benchmark binary (every form of operator new is replaced).
#pragma once

#include <cstdint>

namespace prowl::bench {

uint64_t allocationCount();

}  // namespace prowl::bench
