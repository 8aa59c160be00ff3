// The allocation-counting frame loop of the benchmark programs: one frame per
// iteration, with only what the frames allocate counted (not the timing
// library's own bookkeeping between them).
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/common/BenchHeapCount.h"

// Runs `frame` once per iteration and sets the counter `name` to the heap
// allocations per call, or per frame when each call runs `framesPerCall`.
template <class Frame>
void runFramesCountingAllocations(benchmark::State& state, Frame&& frame, const char* name = "allocs/frame",
                                  u32 framesPerCall = 1) {
  u64 allocations = 0;
  for (auto _ : state) {
    const u64 before = benchHeapAllocations();
    frame();
    allocations += benchHeapAllocations() - before;
  }
  state.counters[name] = double(allocations) / (double(state.iterations()) * double(framesPerCall));
}

// The same, with the wall time per frame in milliseconds as counter "ms/frame"
// (the whole run, the timing library's bookkeeping between frames included).
template <class Frame>
void runTimedFramesCountingAllocations(benchmark::State& state, Frame&& frame) {
  const auto begin = std::chrono::steady_clock::now();
  runFramesCountingAllocations(state, frame);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  state.counters["ms/frame"] = 1000.0 * seconds / double(state.iterations());
}
