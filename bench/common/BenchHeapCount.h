// Counts every allocation of a benchmark program: linking BenchHeapCount.cpp
// into the program replaces the C library's heap entry points (malloc, calloc,
// realloc, the aligned forms) with counting forms over glibc's allocator, which
// also counts operator new, and watches the engine's own allocators: each
// block a heap, virtual or block allocator hands out and each reserve or
// commit they take from the system is one more.
#pragma once

#include "core/ZeTypes.h"

// Allocations of every kind above since the program started, all threads.
u64 benchHeapAllocations();
