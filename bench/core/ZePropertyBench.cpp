// Building and destroying a 40-record property list from the shared pool, and the
// pool beside glibc malloc for the same records; the heap counter of
// bench/common counts the heap allocations a build makes, which must be none.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/math/ZeVector.h"
#include "core/object/ZePropertyList.h"

namespace {

// A class with the mix of members, accessors and markers that engine classes register.
class benchDoor : public ZeObject {
public:
  void registerProperties(ZePropertyList* list) override {
    list->addMarker(this, ZeProperty::kGroup, "Door", 6);
    for (int i = 0; i < 8; ++i) list->addMember(this, kNames[i], ZeProperty::kF32, &mFloats[i]);
    for (int i = 0; i < 8; ++i) list->addMember(this, kNames[8 + i], ZeProperty::kU32, &mWords[i]);
    for (int i = 0; i < 6; ++i) list->addMember(this, kNames[16 + i], ZeProperty::kVector3, &mVectors[i]);
    list->addArray(this, "mSlots", ZeProperty::kU16, mSlots);
    list->addMember(this, "mpTarget", ZeProperty::kClassRef, &mpTarget);
    list->addMember(this, "mName", ZeProperty::kString, &mName);
    for (int i = 0; i < 8; ++i)
      list->addAccessor<&benchDoor::getSpeed, &benchDoor::setSpeed>(this, kNames[22 + i], ZeProperty::kF32);
    for (int i = 0; i < 4; ++i) list->addEvent<&benchDoor::reset>(this, kNames[30 + i]);
    list->addArrayAccessor<&benchDoor::getWeight, &benchDoor::setWeight, &benchDoor::getWeightNum>(
        this, "mWeight", ZeProperty::kF32);
    list->addMarker(this, ZeProperty::kGroupEnd, "", 2);
  }

  f32 getSpeed() const { return mSpeed; }
  void setSpeed(f32 speed) { mSpeed = speed; }
  f32 getWeight(u32 index) const { return mFloats[index]; }
  void setWeight(f32 weight, u32 index) { mFloats[index] = weight; }
  u32 getWeightNum() const { return 8; }
  void reset() {}

  static constexpr const char* kNames[36] = {
      "f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "w0", "w1", "w2", "w3",
      "w4", "w5", "w6", "w7", "v0", "v1", "v2", "v3", "v4", "v5", "s0", "s1",
      "s2", "s3", "s4", "s5", "s6", "s7", "e0", "e1", "e2", "e3", "e4", "e5",
  };
  f32 mFloats[8] = {};
  u32 mWords[8] = {};
  ZeVector3 mVectors[6];
  u16 mSlots[4] = {};
  ZeObject* mpTarget = nullptr;
  ZeString mName;
  f32 mSpeed = 1;
};

constexpr u32 kBenchRecords = 40;

void BM_PropertyListBuildDestroy40(benchmark::State& state) {
  benchDoor door;
  {
    ZePropertyList check;
    door.registerProperties(&check);
    if (check.count() != kBenchRecords) state.SkipWithError("the class does not register 40 records");
  }
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    ZePropertyList list;
    door.registerProperties(&list);
    benchmark::DoNotOptimize(list.findByName("mWeight"));
  }
  const u64 allocations = benchHeapAllocations() - before;
  state.counters["heap_allocs"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * kBenchRecords);
}
BENCHMARK(BM_PropertyListBuildDestroy40);

std::vector<ZeProperty> benchDescriptions() {
  benchDoor door;
  std::vector<ZeProperty> descriptions;
  ZePropertyList source;
  door.registerProperties(&source);
  for (ZeProperty* p = source.getLast(); p; p = p->mpNewer) descriptions.push_back(*p);
  return descriptions;
}

// The pool alone: 40 ready descriptions added to a list and given back.
void BM_PropertyListAdd40(benchmark::State& state) {
  const std::vector<ZeProperty> descriptions = benchDescriptions();
  for (auto _ : state) {
    ZePropertyList list;
    for (const ZeProperty& d : descriptions) list.add(d);
    benchmark::DoNotOptimize(list.getNewest());
  }
  state.SetItemsProcessed(state.iterations() * kBenchRecords);
}
BENCHMARK(BM_PropertyListAdd40);

// The same records, each from glibc malloc and chained the same way. malloc is
// called directly: through operator new each call would also pay this
// program's heap counter, which the reference must not carry.
void BM_MallocRecords40(benchmark::State& state) {
  const std::vector<ZeProperty> descriptions = benchDescriptions();
  for (auto _ : state) {
    ZeProperty* newest = nullptr;
    for (const ZeProperty& d : descriptions) {
      void* memory = std::malloc(sizeof(ZeProperty));
      if (!memory) {
        state.SkipWithError("malloc failed");
        break;
      }
      ZeProperty* record = new (memory) ZeProperty(d);
      record->mpOlder = newest;
      newest = record;
    }
    benchmark::DoNotOptimize(newest);
    while (newest) {
      ZeProperty* older = newest->mpOlder;
      std::free(newest);  // trivially destructible: nothing to run first
      newest = older;
    }
  }
  state.SetItemsProcessed(state.iterations() * kBenchRecords);
}
BENCHMARK(BM_MallocRecords40);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Building a list must be cheap: its records come from a fixed pool instead
  // of a heap, so the pool is at least as fast as glibc for the same records,
  // and a build makes no heap allocation at all.
  return runBenchmarksWithRatios(
      {{"BM_PropertyListAdd40", "BM_MallocRecords40", 1.0, "40 property records: pool vs glibc malloc/free"}},
      {{"BM_PropertyListBuildDestroy40", "heap_allocs", 0,
        "property list build: heap allocations per build"}});
}
