// Allocator traces beside glibc malloc: 10^6 operations of 16 B to 64 KB on
// 1 and 8 threads. Prints the time per operation, the free space left after
// the trace, and glibc's time / ours for each allocator (above 1: ours faster).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "core/memory/ZeDefaultAllocator.h"
#include "core/memory/ZeHeapAllocator.h"
#include "core/memory/ZeVirtualAllocator.h"

namespace {

constexpr u32 kTraceOps = 1000000;
constexpr u32 kTraceSlots = 2000;  // about half of them live at any time
constexpr int kMaxThreads = 8;

// One operation per entry: the slot it touches (allocate when empty, free when
// full) and the size an allocation asks for.
struct TraceOp {
  u32 slot;
  u32 size;
};

const std::vector<TraceOp>& traceFor(int thread) {
  static std::vector<TraceOp> sTraces[kMaxThreads];
  std::vector<TraceOp>& trace = sTraces[thread];
  if (trace.empty()) {
    std::mt19937 rng(1000 + thread);
    std::uniform_real_distribution<double> logSize(4.0, 16.0);  // 2^4 .. 2^16 bytes
    trace.resize(kTraceOps);
    for (TraceOp& op : trace) op = {u32(rng() % kTraceSlots), u32(std::exp2(logSize(rng)))};
  }
  return trace;
}

struct MallocBackend {
  void* alloc(u32 size) { return std::malloc(size); }
  void free(void* p) { std::free(p); }
};

struct ZeBackend {
  ZeAllocator* allocator;
  void* alloc(u32 size) { return allocator->alloc(size, 16); }
  void free(void* p) { allocator->free(p); }
};

template <class Backend>
u64 runTrace(Backend backend, int thread) {
  const std::vector<TraceOp>& trace = traceFor(thread);
  std::vector<void*> slots(kTraceSlots, nullptr);
  u64 failures = 0;
  for (const TraceOp& op : trace) {
    void*& slot = slots[op.slot];
    if (slot) {
      backend.free(slot);
      slot = nullptr;
    } else {
      slot = backend.alloc(op.size);
      if (!slot) {
        ++failures;
        continue;
      }
      static_cast<char*>(slot)[0] = 1;  // touch it, as a caller would
    }
  }
  for (void* p : slots)
    if (p) backend.free(p);
  return failures;
}

// Allocators shared by the threads of one benchmark, made once.
ZeHeapAllocator& sharedHeap(u16 attr) {
  static std::map<u16, ZeHeapAllocator*> sHeaps;
  static os::CriticalSection sLock;
  os::ScopedLock lock(sLock);
  ZeHeapAllocator*& heap = sHeaps[attr];
  if (!heap) {
    heap = new ZeHeapAllocator("bench", 0, 1u << 30, nullptr);
    heap->setAttr(attr);
  }
  return *heap;
}

ZeVirtualAllocator& sharedVirtual() {
  static ZeVirtualAllocator* sVirtual = [] {
    auto* v = new ZeVirtualAllocator("bench", 0);
    v->init(1u << 30);
    v->setAttr(ZeAllocator::kAttrAlwaysLock);
    return v;
  }();
  return *sVirtual;
}

void setOpCounters(benchmark::State& state, u64 failures) {
  state.SetItemsProcessed(int64_t(state.iterations()) * kTraceOps);
  state.counters["ns_per_op"] = benchmark::Counter(
      double(kTraceOps), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["failures"] = double(failures);
}

void BM_TraceGlibcMalloc(benchmark::State& state) {
  u64 failures = 0;
  for (auto _ : state) failures += runTrace(MallocBackend{}, state.thread_index());
  setOpCounters(state, failures);
  if (state.thread_index() == 0) {
    const struct mallinfo2 info = mallinfo2();
    state.counters["free_MB"] = double(info.fordblks) / (1 << 20);
  }
}

void BM_TraceDefault(benchmark::State& state) {
  u64 failures = 0;
  for (auto _ : state) failures += runTrace(ZeBackend{ZeAllocator::getDefault()}, state.thread_index());
  setOpCounters(state, failures);
}

// Heap with the given attribute bits: 4 alone takes no lock while no jobs run,
// 2 locks always (the start-up heaps after `setHeapsLocked`).
void BM_TraceHeap(benchmark::State& state) {
  ZeHeapAllocator& heap = sharedHeap(u16(state.range(0)));
  u64 failures = 0;
  for (auto _ : state) failures += runTrace(ZeBackend{&heap}, state.thread_index());
  setOpCounters(state, failures);
  if (state.thread_index() == 0)
    state.counters["largest_free_MB"] = double(heap.getMaxFreeSize()) / (1 << 20);
}

void BM_TraceVirtual(benchmark::State& state) {
  ZeVirtualAllocator& va = sharedVirtual();
  u64 failures = 0;
  for (auto _ : state) failures += runTrace(ZeBackend{&va}, state.thread_index());
  setOpCounters(state, failures);
  if (state.thread_index() == 0) state.counters["largest_free_MB"] = double(va.getMaxFreeSize()) / (1 << 20);
}

// The largest free block while the trace's blocks are still live: fragmentation.
template <class Measure>
void reportFragmentation(const char* name, ZeAllocator& allocator, Measure largestFree) {
  const std::vector<TraceOp>& trace = traceFor(0);
  std::vector<void*> slots(kTraceSlots, nullptr);
  u64 liveBytes = 0;
  for (const TraceOp& op : trace) {
    void*& slot = slots[op.slot];
    if (slot) {
      liveBytes -= allocator.getSize(slot);
      allocator.free(slot);
      slot = nullptr;
    } else if ((slot = allocator.alloc(op.size, 16))) {
      liveBytes += allocator.getSize(slot);
    }
  }
  std::printf("%-8s after the trace: %6.2f MB live, largest free block %7.2f MB, high-water %7.2f MB\n", name,
              double(liveBytes) / (1 << 20), double(largestFree()) / (1 << 20),
              double(allocator.getMaxUsedSize()) / (1 << 20));
  for (void* p : slots)
    if (p) allocator.free(p);
}

// One thread: CPU time, the least of five runs (the machine may be shared).
// Eight threads: wall time.
BENCHMARK(BM_TraceGlibcMalloc)->Threads(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceGlibcMalloc)->Threads(8)->UseRealTime()->Unit(benchmark::kMillisecond);
// Attribute 4 alone takes no lock while no jobs run, so it runs on one thread only.
BENCHMARK(BM_TraceHeap)->Arg(4)->Threads(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceHeap)->Arg(2)->Threads(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceHeap)->Arg(2)->Threads(8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceVirtual)->Threads(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceVirtual)->Threads(8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceDefault)->Threads(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceDefault)->Threads(8)->UseRealTime()->Unit(benchmark::kMillisecond);

// glibc after the same trace: its largest free chunk in a bin (malloc_info's
// size classes that hold chunks) and the free bytes of its arenas. Its top
// chunk and further system memory are not counted: glibc grows on demand.
void reportGlibcFragmentation() {
  const std::vector<TraceOp>& trace = traceFor(0);
  std::vector<void*> slots(kTraceSlots, nullptr);
  u64 liveBytes = 0;
  for (const TraceOp& op : trace) {
    void*& slot = slots[op.slot];
    if (slot) {
      liveBytes -= malloc_usable_size(slot);
      std::free(slot);
      slot = nullptr;
    } else if ((slot = std::malloc(op.size))) {
      liveBytes += malloc_usable_size(slot);
    }
  }
  char* text = nullptr;
  size_t length = 0;
  FILE* out = open_memstream(&text, &length);
  malloc_info(0, out);
  std::fclose(out);
  u64 largestBinned = 0;
  for (const char* at = text; (at = std::strstr(at, "<size from=\"")); ++at) {
    unsigned long long from = 0, to = 0, total = 0, count = 0;
    if (std::sscanf(at, "<size from=\"%llu\" to=\"%llu\" total=\"%llu\" count=\"%llu\"", &from, &to, &total,
                    &count) == 4 &&
        count > 0)
      largestBinned = std::max<u64>(largestBinned, to);
  }
  std::free(text);
  const struct mallinfo2 info = mallinfo2();
  std::printf(
      "%-8s after the trace: %6.2f MB live, largest binned free chunk %7.2f MB, arena free %7.2f MB\n",
      "glibc", double(liveBytes) / (1 << 20), double(largestBinned) / (1 << 20),
      double(info.fordblks) / (1 << 20));
  for (void* p : slots) std::free(p);
}

// What the contended row means for the engine, printed under the table.
constexpr const char* kContendedNote =
    "Note on \"one heap, one lock, 8 threads at once\": every thread runs its whole trace on the same heap\n"
    "at the same time, so nearly every operation waits for the heap's one lock: a worst case. The engine\n"
    "does share one heap between threads at once: job threads may create and free units and actions\n"
    "(\"Unit\" heap) while a parallel move line runs, and the loader's decompression workers load resources\n"
    "whose data comes from the \"Resource\" heap while the frame thread allocates there too. The allocator\n"
    "design allows exactly this: every named heap carries the always-lock bit and has one lock, no\n"
    "per-thread caches; it states no speed goal, so this row has none. How often engine threads meet at\n"
    "one heap in a real frame is not measured here.\n";

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (int t = 0; t < kMaxThreads; ++t) traceFor(t);
  const std::string glibc1 = "BM_TraceGlibcMalloc/repeats:5/threads:1";
  const std::string glibc8 = "BM_TraceGlibcMalloc/real_time/threads:8";
  // Speed = glibc time / ours for the same trace. The allocator design states
  // no speed goal, so every row is shown without one.
  const int result = runBenchmarksWithRatios({
      {"BM_TraceHeap/4/repeats:5/threads:1", glibc1, 0, "heap, no lock (attr 4), 1 thread vs glibc"},
      {"BM_TraceHeap/2/repeats:5/threads:1", glibc1, 0, "heap, always locked (attr 2), 1 thread vs glibc"},
      {"BM_TraceHeap/2/real_time/threads:8", glibc8, 0, "one heap, one lock, 8 threads at once vs glibc"},
      {"BM_TraceVirtual/threads:1", glibc1, 0, "virtual, locked, 1 thread vs glibc"},
      {"BM_TraceVirtual/real_time/threads:8", glibc8, 0, "one virtual, one lock, 8 threads vs glibc"},
      {"BM_TraceDefault/repeats:5/threads:1", glibc1, 0, "Default (over malloc), 1 thread vs glibc"},
      {"BM_TraceDefault/real_time/threads:8", glibc8, 0, "Default (over malloc), 8 threads vs glibc"},
  });
  std::printf("\n%s\n", kContendedNote);

  ZeHeapAllocator heap("fragmentation", 0, 1u << 30, nullptr);
  reportFragmentation("heap", heap, [&] { return heap.getMaxFreeSize(); });
  ZeVirtualAllocator va("fragmentation", 0);
  va.init(1u << 30);
  reportFragmentation("virtual", va, [&] { return va.getMaxFreeSize(); });
  reportGlibcFragmentation();
  return result;
}
