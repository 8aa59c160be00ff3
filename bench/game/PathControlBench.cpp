// Path control frame: cPathControl::update over a 256-joint owner and a swarm
// of 64 path units, scattering without end, must not allocate. Beside it, the
// same joint feed as a plain copy of the owner's world matrices, for scale.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/unit/sUnit.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/script/resource/rPathList.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/sub/cPathControl.h"
#include "game/view/model/uPathModel.h"
#include "render/resource/rModel.h"

namespace {

constexpr u32 kJoints = 256;
constexpr u32 kUnits = 64;

struct World {
  World() {
    fps.mDeltaSec = 1.0f / 60.0f;
    fps.mDeltaFrame = 0.5f;
    joints.resize(kJoints);
    for (u32 i = 0; i < kJoints; ++i) {
      // The joints form one chain: joint 0 has no parent and joint 255 hangs from 254, the largest
      // parent index, which still fits a u8.
      joints[i].mParent = i == 0 ? uModel::kNoJoint : u8(i - 1);
      // Each joint gets its own translation, so a skipped or misplaced matrix shows up in
      // sidesAgree.
      joints[i].mWorldMat[3] = {f32(i), f32(i % 7), 0, 1};
    }
    // The owner borrows the vector's storage, so joints must not be resized after this.
    owner.mJoint = joints.data();
    owner.mJointNum = kJoints;
    owner.mpModel = &model;
    auto* list = new rPathList;
    for (u32 i = 0; i < kUnits; ++i) list->addPathInfo(new rPathList::PathInfo);
    control = std::make_unique<cPathControl>(&owner);
    control->setPathList(list);
    // Drops the reference held here since new, after the control has been given the list.
    list->release();
    for (u32 i = 0; i < kUnits; ++i)
      if (uPathModel* unit = control->getUnit(i)) unit->setState(cUnit::kStateActive);
  }
  // The control goes first, while the owner and the units still exist. The owner's borrowed
  // pointers are then cleared because joints is declared after owner and is destroyed before it,
  // which would leave mJoint dangling in the owner's destructor.
  ~World() {
    control.reset();
    units.killAll();
    owner.mJoint = nullptr;
    owner.mJointNum = 0;
    owner.mpModel = nullptr;
  }
  void frame() {
    // Starts a new scatter whenever the control has fallen back to no mode, so the measured frames
    // do not turn into idle updates.
    if (control->mMode == cPathControl::kModeNone) control->startScatter(2, 0, 5, 5, 1);
    control->update();
  }

  sUnit units;
  sObjModel objects;
  sFps fps;
  rModel model;
  uModel owner;
  std::vector<uModel::Joint> joints;
  std::unique_ptr<cPathControl> control;
  ZeMatrix plain[kJoints];
};

// Shared by the check and both benchmarks and built on first use, which is the check in main and
// thus outside the timing.
std::unique_ptr<World> gWorld;
World& world() {
  if (!gWorld) gWorld = std::make_unique<World>();
  return *gWorld;
}

void BM_PathControlUpdate(benchmark::State& state) {
  World& w = world();
  // One frame runs before the count is read, so a scatter started on first use is not charged to
  // the loop.
  w.frame();
  const u64 before = benchHeapAllocations();
  for (auto _ : state) w.frame();
  // The count spans the whole loop and is divided by the iterations, so even one allocation in a
  // long run gives a value above zero.
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PathControlUpdate);

void BM_PlainJointCopy(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    for (u32 i = 0; i < kJoints; ++i) w.plain[i] = w.joints[i].mWorldMat;
    benchmark::DoNotOptimize(w.plain);
  }
}
BENCHMARK(BM_PlainJointCopy);

// Both sides hold the same joint matrices after one frame.
bool sidesAgree() {
  World& w = world();
  // The update fills mJointMat, so it has to run before the comparison below.
  w.frame();
  for (u32 i = 0; i < kJoints; ++i) w.plain[i] = w.joints[i].mWorldMat;
  // The comparison is bytewise with no tolerance, as the feed should be a pure copy. The unit
  // checks make sure that the full swarm of 64 exists and the benchmark is not timing an empty
  // one.
  return std::memcmp(w.plain, w.control->mJointMat, sizeof(w.plain)) == 0 &&
         w.control->getUnitNum() == kUnits && w.control->getUnit(kUnits - 1) != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sidesAgree()) {
    std::fprintf(stderr, "the path control's joint feed and the plain copy differ\n");
    // Released on both ways out, so the world is torn down before main returns and not during
    // static destruction.
    gWorld.reset();
    return 1;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_PathControlUpdate", "BM_PlainJointCopy", 0, "path control frame vs the bare joint copy"}},
      {{"BM_PathControlUpdate", "allocs_per_frame", 0, "heap allocations per path control frame"}});
  gWorld.reset();
  return result;
}
