// Closed doors beside co-op boxes: 100 hinged doors (uOm1003) waiting closed
// with their prompts for two players, every tenth one locked, and 20 co-op
// boxes (uOm00031mBox) standing before the first twenty, in the placed-object
// system, 1,000 frames of the doors' step (their action and per-frame
// checks: the lock, the attachment, the navigation marks, the closed
// collision); beside them a plain loop over std::vector records doing the
// same frame by hand (the prompts armed, closed collision on, the lock's
// life read, blocked compared with the last frame's). Both end in the same
// states first. The ratio is printed (goal: under 100 us a frame for ours,
// shown as the counter us/frame), with the heap allocations of a frame
// (goal: none) and per 1,000 frames the prompts the doors entered and the
// navigation marks they wrote: a closed door enters its prompts once, at the
// start of its wait, and writes its marks only when blocked changes. (The
// closed wait looks for no co-op box; the placed-object system keeps no
// count of its box queries to print.)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchCoopPair.h"
#include "game/interface/sActionButton.h"
#include "game/object/uOmCoopBox.h"
#include "game/object/uOmDoor.h"
#include "game/object/uOmLock.h"

namespace {

constexpr u32 kDoors = 100, kBoxes = 20, kFrames = 1000;

struct RefDoor {
  u8 mPromptOn[2] = {};
  u8 mSolid = 0;
  u8 mBlockedLast = 0;
  bool mLocked = false;
  bool mSealed = false;
  s16 mLockLife = 0;
  u32 mNavWrites = 0;
};

struct World {
  std::vector<uOmDoor*> mDoors;
  std::vector<uOmCoopBox*> mBoxes;
  std::vector<RefDoor> mRef;
  u32 mPromptsAtStart = 0;

  World() {
    sObjModel* objects = sObjModel::get();
    for (u32 i = 0; i < kDoors; ++i) {
      uNoxModel* unit = objects->create(&uOm1003::DTI, uOmLock::kMoveLine, true, 0);
      uOmDoor* d = unit ? unit->castTo<uOmDoor>() : nullptr;
      if (!d) continue;
      d->mPos = ZeVector3(f32(i % 10) * 400.0f, 0.0f, f32(i / 10) * 400.0f);
      d->setState(cUnit::kStateActive);
      d->init();
      // Without the door's files the set-up refuses the unit; kept on.
      d->setState(cUnit::kStateActive);
      if (i % 10 == 0) {
        d->setLock(1, ZeVector3(135, 75, 10));
        d->updateDoor();
        if (uOmLock* lock = d->mpLock.get()) lock->setState(cUnit::kStateActive);
      }
      d->stepAction();
      mDoors.push_back(d);
      RefDoor r;
      r.mLocked = d->isLocked();
      r.mLockLife = r.mLocked ? uOmLock::kLifeMax : 0;
      mRef.push_back(r);
    }
    for (u32 i = 0; i < kBoxes && i < mDoors.size(); ++i) {
      uNoxModel* unit = objects->create(&uOm00031mBox::DTI, uOmLock::kMoveLine, true, 0);
      uOmCoopBox* box = unit ? unit->castTo<uOmCoopBox>() : nullptr;
      if (!box) continue;
      box->mPos = mDoors[i]->mPos + ZeVector3(60.0f, 0.0f, 80.0f);
      box->setState(cUnit::kStateActive);
      mBoxes.push_back(box);
    }
    if (sActionButton* buttons = sActionButton::get()) mPromptsAtStart = u32(buttons->mRequest.size());
  }
  ~World() {
    for (uOmDoor* d : mDoors) {
      if (uOmLock* lock = d->mpLock.get()) {
        lock->setParent(nullptr, -1);
        lock->clearActions();
      }
      d->clearActions();
    }
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  void frameOurs() {
    for (uOmDoor* d : mDoors) d->moveObject();
  }
  void frameReference() {
    for (RefDoor& r : mRef) {
      for (u8& on : r.mPromptOn) on = r.mSealed ? 0 : 1;
      r.mSolid = 1;
      if (r.mLocked && r.mLockLife < 1) r.mLocked = false;
      const u8 blocked = r.mLocked || r.mSealed ? 1 : 0;
      if (blocked != r.mBlockedLast) ++r.mNavWrites;
      r.mBlockedLast = blocked;
    }
  }
  u32 navWrites() const {
    u32 n = 0;
    for (const uOmDoor* d : mDoors) n += d->mNavWrites;
    return n;
  }
  u32 refNavWrites() const {
    u32 n = 0;
    for (const RefDoor& r : mRef) n += r.mNavWrites;
    return n;
  }
  u32 prompts() const {
    const sActionButton* buttons = sActionButton::get();
    return buttons ? u32(buttons->mRequest.size()) : 0;
  }
  bool sameState() const {
    for (u32 i = 0; i < mDoors.size(); ++i) {
      const uOmDoor& d = *mDoors[i];
      const RefDoor& r = mRef[i];
      if (d.mActionNo != uOmDoor::kRowClosedWait || d.isClosedCollision() != (r.mSolid != 0) ||
          d.isLocked() != r.mLocked || (d.mbBlockedLast != 0) != (r.mBlockedLast != 0)) {
        std::fprintf(stderr, "door %u: row %d, solid %d/%u, locked %d/%d\n", i, d.mActionNo, d.isClosedCollision(),
                     r.mSolid, d.isLocked(), r.mLocked);
        return false;
      }
    }
    return navWrites() == refNavWrites();
  }
};

World* gWorld = nullptr;

void BM_ClosedDoors(benchmark::State& state) {
  const u32 navBefore = gWorld->navWrites(), promptsBefore = gWorld->prompts();
  u64 runs = 0;
  std::chrono::nanoseconds spent{0};
  runFramesCountingAllocations(state, [&] {
    const auto start = std::chrono::steady_clock::now();
    for (u32 i = 0; i < kFrames; ++i) gWorld->frameOurs();
    spent += std::chrono::steady_clock::now() - start;
    ++runs;
  }, "allocs/frame", kFrames);
  const f64 perThousand = runs ? 1.0 / f64(runs) : 0.0;
  state.counters["us/frame"] = f64(spent.count()) * 1e-3 * perThousand / f64(kFrames);
  state.counters["nav_writes/1000"] = f64(gWorld->navWrites() - navBefore) * perThousand;
  state.counters["prompt_entries/1000"] = f64(gWorld->prompts() - promptsBefore) * perThousand;
}
BENCHMARK(BM_ClosedDoors)->Unit(benchmark::kMicrosecond);

void BM_ClosedDoorsVector(benchmark::State& state) {
  for (auto _ : state) {
    for (u32 i = 0; i < kFrames; ++i) gWorld->frameReference();
    benchmark::DoNotOptimize(gWorld->mRef.data());
  }
}
BENCHMARK(BM_ClosedDoorsVector)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  coopbench::gEngine = std::make_unique<coopbench::Engine>();
  if (!coopbench::gEngine->ready()) {
    std::fprintf(stderr, "no players\n");
    return 1;
  }
  World world;
  gWorld = &world;
  if (world.mDoors.size() != kDoors || world.mBoxes.size() != kBoxes) {
    std::fprintf(stderr, "%zu doors and %zu boxes made\n", world.mDoors.size(), world.mBoxes.size());
    return 1;
  }
  std::printf("prompts entered at the doors' start: %u\n", world.mPromptsAtStart);
  for (u32 f = 0; f < 100; ++f) {
    world.frameOurs();
    world.frameReference();
  }
  if (!world.sameState()) {
    std::fprintf(stderr, "the doors and the plain loop end in different states\n");
    return 1;
  }
  const int code = runBenchmarksWithRatios(
      {{"BM_ClosedDoors", "BM_ClosedDoorsVector", 0,
        "100 closed doors beside 20 co-op boxes x 1000 frames beside a std::vector loop"}},
      {{"BM_ClosedDoors", "allocs/frame", 0.0, "closed doors' frames allocate nothing"},
       {"BM_ClosedDoors", "us/frame", 100.0, "a frame of the 100 closed doors under 100 us"},
       {"BM_ClosedDoors", "prompt_entries/1000", 0.0, "no prompt entered again in a closed wait"},
       {"BM_ClosedDoors", "nav_writes/1000", 0.0, "no navigation mark written without a change"}});
  return code;
}
