// Shared by the benchmarks of the co-op layer's receive path: the host's side
// of a two-member session, and a frame's messages through the layer counted
// for heap allocations.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sFps.h"
#include "game/net/sNoxNetwork.h"

// This machine is member 0 and the host and drives slot 0; `peer` has
// joined and drives slot 1. Frames of 1/30 s. False when the session or the
// member could not be made.
inline bool openBenchHostSession(u8 peer) {
  sFps::get()->mDeltaSec = 1.0f / 30.0f;
  sFps::get()->mTimeSpeed = 1.0f;
  sNoxNetwork* net = sNoxNetwork::get();
  cGameSys* sys = sInfoMan::env().mpGameSys;
  if (!net || !sys || !net->openSession(0, 0)) return false;
  const u8 record[sNoxNetwork::kMemberRecordBytes] = {'P', 'e', 'e', 'r'};
  if (!net->addMember(peer, record)) return false;
  sys->mActiveMask = 3;
  sys->mOnlineSession = 1;
  sys->setControlKind(0, cGameSys::kControlLocal);
  sys->setControlKind(1, cGameSys::kControlNetwork);
  return true;
}

// Each iteration hands the first `frameMessages` messages to `take` (the
// layer) and counts the heap allocations they made, as "allocs_per_frame".
template <class Message, class Take>
void countFrameAllocations(benchmark::State& state, const std::vector<Message>& messages, u32 frameMessages,
                           Take take) {
  sNoxNetwork& net = *sNoxNetwork::get();
  u64 counted = 0;
  for (auto _ : state) {
    const u64 before = benchHeapAllocations();
    u32 taken = 0;
    for (u32 i = 0; i < frameMessages; ++i) taken += take(net, messages[i]) ? 1 : 0;
    counted += benchHeapAllocations() - before;
    benchmark::DoNotOptimize(taken);
  }
  state.counters["allocs_per_frame"] = benchmark::Counter(double(counted), benchmark::Counter::kAvgIterations);
}
