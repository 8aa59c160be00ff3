// Counts every heap allocation of a benchmark program: linking
// BenchHeapCount.cpp into the program replaces the global operator new and
// delete with counting forms over malloc and free.
#pragma once

#include "core/ZeTypes.h"

// Heap allocations made through operator new since the program started.
u64 benchHeapAllocations();
