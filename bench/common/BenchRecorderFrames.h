// The frame loop of a benchmark that times one of two recorders of the same
// frame (the engine's units and a hand-written recorder): nothing is timed
// unless the scene's two recorders recorded the same items, and every heap
// allocation a frame makes is counted ("allocs/frame"), so both sides pay the
// counter's reads alike.
#pragma once

#include <functional>

#include <benchmark/benchmark.h>

#include "bench/common/BenchFrameAllocations.h"

// Runs `record` on `scene` once per iteration when `scene.sameItems()`, the
// count of items its context `mCtx` holds kept from being optimised away;
// false (the benchmark skipped with an error) when the recorders differ.
template <class Scene, class Record>
bool runRecorderFrames(benchmark::State& state, Scene& scene, Record&& record) {
  if (!scene.sameItems()) {
    state.SkipWithError("the recorders differ");
    return false;
  }
  runFramesCountingAllocations(state, [&] {
    std::invoke(record, scene);
    benchmark::DoNotOptimize(scene.mCtx.getTagNum());
  });
  return true;
}
