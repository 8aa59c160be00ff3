// Counts every heap allocation of a benchmark program: linking
// BenchHeapCount.cpp into the program replaces every replaceable form of the
// global operator new and delete (single and array, aligned, nothrow) with
// counting forms over malloc and free. Engine allocators that take their blocks
// from malloc directly ("Default") are not seen here; count those at their slot.
#pragma once

#include "core/ZeTypes.h"

// Heap allocations made through operator new since the program started.
u64 benchHeapAllocations();
