// The common humanoid enemy's action switch and intel.
// - Switch: 64 enemies, each requesting one of the actions 0-23 every frame,
//   so every frame ends one action, starts the next and moves it (the unit's
//   own frame steps around the switch are left out on both sides). Beside
//   it, the same switch written by hand over a std::vector<std::unique_ptr<>>
//   of the same action classes with the same calls. Both must end every
//   frame with the same action numbers, action flags and end bytes.
// - Intel: 64 common intels in combat think against 4 players circling
//   beyond reach, 1,000 frames of uEmIntel10::move (relations, timers, target
//   distance, the periodic sight segment, the action rule with the attack
//   gate's range table), beside a hand-written std::vector loop over plain
//   records doing the same distance, angle, timer and table work. Both hold
//   the same distances, angles and timers first. The intels' segment tests
//   per frame are printed; heap allocations per frame must be none.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchEm10Switch.h"
#include "bench/game/BenchPlainPlayer.h"
#include "core/math/ZeRandom.h"
#include "game/enemy/em10/cEm10Action.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/intel/uEmIntel10.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace intel10bench {
// The benchmark's enemy: the family's actions and intel, none of the unit's
// own frame steps around the action switch.
class uBench10 : public uEm10 {
  ZE_DTI_DECLARE(uBench10)
public:
  void preAction() override {}
  void afterAction() override {}
};
}  // namespace intel10bench
ZE_DTI_DEFINE(intel10bench::uBench10, uEm10, 0, 0x0300fe91)

namespace intel10bench {

constexpr u32 kEnemyNum = 64, kPlayerNum = 4, kIntelFrames = 1000, kCheckFrames = 600;
constexpr s32 kSwitchRows = 24;  // actions 0-23
constexpr f32 kDeltaSec = 1.0f / 30.0f;
constexpr s32 kShieldKind = 8;
constexpr f32 kShieldReach = 450.0f;  // the range table's near value of kind 8
constexpr u32 kSightPeriod = 60;
constexpr u32 kSeed = 0x5eed;

s32 requestOf(u32 frame, u32 enemy) { return s32((frame * 7 + enemy * 5) % u32(kSwitchRows)); }
ZeVector3 enemyPlace(u32 i) { return {f32(i % 8) * 90.0f - 300.0f, 0.0f, f32(i / 8) * 90.0f - 300.0f}; }
f32 enemyYaw(u32 i) { return f32(i) * 0.1f - 3.0f; }
ZeVector3 playerPlace(u32 n, u32 frame) {
  const f32 t = f32(frame % 360) * 0.0174533f;
  return {std::sin(t + f32(n)) * 3000.0f, f32(n) * 10.0f, std::cos(t + f32(n)) * 3000.0f};
}

// ---- The hand-written switch: the same action classes, the same calls.
using RefSwitch = BenchHandSwitch<uBench10>;

// ---- The hand-written intel: the same state in plain records.
struct Record {
  ZeVector3 mPos;
  f32 mYaw = 0.0f;
  u32 mFrame = 0, mCreate = 0;
  s32 mTarget = 0;
  f32 mPlAng[kPlayerNum] = {};
  f32 mPlAngDiff[kPlayerNum] = {};
  f32 mPlDistSq[kPlayerNum] = {};
  f32 mTargetDist = 0.0f;
  f32 mActionTimer = 0.0f, mCoolTimer = 0.0f;
  f32 mStep = 1.0f;  // the owner's frame step
  u32 mSightTests = 0;
  u32 mGateClosed = 0;
};

struct World {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  uPlayer* mPlayers[kPlayerNum] = {};
  std::vector<uBench10*> mSwitchers, mRefOwners;
  std::vector<RefSwitch> mRefs;
  std::vector<uBench10*> mThinkers;
  std::vector<uEmIntel10*> mIntels;
  std::vector<Record> mRecords;
  u32 mSwitchFrame = 0, mRefSwitchFrame = 0, mIntelFrame = 0, mRefIntelFrame = 0;

  World() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = kDeltaSec;
    sFps::get()->mDeltaFrame = 1.0f;
    sInfoMan::env().mpGameSys->mActiveMask = 0xf;
    for (u32 n = 0; n < kPlayerNum; ++n) {
      mPlayers[n] = sPlayer::get()->createPlayer(&uBenchPlainPlayer::DTI, s32(n));
      mPlayers[n]->setState(cUnit::kStateActive);
      mPlayers[n]->mLife = mPlayers[n]->mLifeMax = 100;
    }
    placePlayers(0);
    mRefs.resize(kEnemyNum);
    for (u32 i = 0; i < kEnemyNum; ++i) {
      mSwitchers.push_back(makeEnemy(i));
      mRefOwners.push_back(makeEnemy(i));
      mRefs[i].build(mRefOwners.back());
      uBench10* e = makeEnemy(i);
      e->mWepType = kShieldKind;
      e->mbAlert = 1;
      e->mCreateCounter = i;
      uEmIntel10* intel = uEmIntel10::create(e);
      e->setIntel(intel);
      intel->setState(cUnit::kStateActive);
      mThinkers.push_back(e);
      mIntels.push_back(intel);
    }
    sEnemy::get()->update();
  }
  static uBench10* makeEnemy(u32 i) {
    auto* e = static_cast<uBench10*>(sEnemy::get()->create(&uBench10::DTI, sEnemy::kMoveLine, true, 0));
    e->setState(cUnit::kStateActive);
    e->mLife = e->mLifeMax = 100;
    e->mPos = enemyPlace(i);
    e->setAngleY(enemyYaw(i));
    e->buildActionTable(e->getActionTable(), e->getActionCount());
    return e;
  }
  void placePlayers(u32 frame) {
    for (u32 n = 0; n < kPlayerNum; ++n) mPlayers[n]->mPos = playerPlace(n, frame);
  }

  // ---- Switch frames.
  void switchFrame() {
    const u32 f = mSwitchFrame++;
    for (u32 i = 0; i < kEnemyNum; ++i) {
      uBench10* e = mSwitchers[i];
      e->requestAction(requestOf(f, i), uPawn::kNetFlagLocal, nullptr, -1, 0);
      e->stepAction();
    }
  }
  void refSwitchFrame() {
    const u32 f = mRefSwitchFrame++;
    for (u32 i = 0; i < kEnemyNum; ++i) {
      mRefOwners[i]->mbActEnd = 0;
      mRefs[i].request(requestOf(f, i));
      mRefs[i].step();
    }
  }
  bool switchesAgree() const {
    for (u32 i = 0; i < kEnemyNum; ++i) {
      const uBench10& a = *mSwitchers[i];
      const uBench10& b = *mRefOwners[i];
      if (a.mActionNo != b.mActionNo || a.mActionPrev != b.mActionPrev || a.mActFlag != b.mActFlag ||
          a.mbActEnd != b.mbActEnd || a.mIsFly != b.mIsFly || a.mActionTime != b.mActionTime)
        return false;
    }
    return true;
  }

  // ---- Intel frames.
  void intelFrame() {
    placePlayers(mIntelFrame++);
    for (u32 i = 0; i < kEnemyNum; ++i) {
      ++mThinkers[i]->mFrameCount;
      mIntels[i]->move();
    }
  }
  // The records take the intels' state once they think every frame.
  void takeRecords() {
    mRecords.clear();
    mRefIntelFrame = mIntelFrame;
    for (u32 i = 0; i < kEnemyNum; ++i) {
      const uBench10& e = *mThinkers[i];
      const uEmIntel10& intel = *mIntels[i];
      Record r;
      r.mPos = e.mPos;
      r.mYaw = e.getAngleY();
      r.mFrame = e.mFrameCount;
      r.mCreate = e.mCreateCounter;
      r.mTarget = intel.getTargetPlayerNo();
      r.mActionTimer = intel.mActionTimer;
      r.mCoolTimer = intel.mCoolTimer;
      r.mStep = mThinkers[i]->getDeltaTime();
      mRecords.push_back(r);
    }
  }
  void refIntelFrame() {
    ZeVector3 players[kPlayerNum];
    for (u32 n = 0; n < kPlayerNum; ++n) players[n] = playerPlace(n, mRefIntelFrame);
    ++mRefIntelFrame;
    for (Record& r : mRecords) refThink(r, players);
  }
  static void refThink(Record& r, const ZeVector3* players) {
    ++r.mFrame;
    for (u32 n = 0; n < kPlayerNum; ++n) {
      r.mPlDistSq[n] = (players[n] - r.mPos).lengthSq();
      r.mPlAng[n] = cSub::yawTo(r.mPos, players[n]);
      r.mPlAngDiff[n] = cSub::yawDiffTo(r.mPos, players[n], r.mYaw);
    }
    r.mActionTimer += r.mStep;
    r.mCoolTimer = std::max(0.0f, r.mCoolTimer - r.mStep);
    const ZeVector3& target = players[r.mTarget];
    r.mTargetDist = (target - r.mPos).length();
    if (r.mFrame % kSightPeriod == r.mCreate % kSightPeriod) ++r.mSightTests;
    // The wait's attack gate: the range table's reach against the distance.
    if (r.mTargetDist > kShieldReach) ++r.mGateClosed;
  }
  bool intelsAgree() const {
    for (u32 i = 0; i < kEnemyNum; ++i) {
      const uEmIntel10& intel = *mIntels[i];
      const Record& r = mRecords[i];
      bool same = intel.mActionTimer == r.mActionTimer && intel.mCoolTimer == r.mCoolTimer &&
                  intel.mTargetDist == r.mTargetDist && intel.getTargetPlayerNo() == r.mTarget;
      for (u32 n = 0; n < kPlayerNum; ++n)
        same = same && intel.mPlDistSq[n] == r.mPlDistSq[n] && intel.mPlAng[n] == r.mPlAng[n] &&
               intel.mPlAngDiff[n] == r.mPlAngDiff[n];
      if (!same) {
        std::fprintf(stderr, "intel %u differs from its record\n", i);
        return false;
      }
    }
    return true;
  }
  // Segment tests of the intels a frame: the periodic sight test of every
  // enemy in combat think (the gate closes before the line of fire).
  static u32 sightTestsOf(const Record& r) { return r.mSightTests; }
};

std::unique_ptr<World> gWorld;
World& world() {
  if (!gWorld) gWorld = std::make_unique<World>();
  return *gWorld;
}

bool sidesAgree() {
  World& w = world();
  // The switch: the two sides draw the same numbers from the same seed.
  ZeRandom::seed(kSeed);
  for (u32 f = 0; f < kCheckFrames; ++f) w.switchFrame();
  ZeRandom::seed(kSeed);
  for (u32 f = 0; f < kCheckFrames; ++f) w.refSwitchFrame();
  if (!w.switchesAgree()) {
    std::fprintf(stderr, "the enemy action switch and the hand-written switch disagree\n");
    return false;
  }
  // The intel: past its start pause, set-up and first decision.
  for (u32 f = 0; f < 30; ++f) w.intelFrame();
  w.takeRecords();
  for (u32 f = 0; f < 100; ++f) {
    w.intelFrame();
    w.refIntelFrame();
  }
  return w.intelsAgree();
}

void BM_Em10ActionSwitch(benchmark::State& state) {
  World& w = world();
  w.switchFrame();
  const u64 before = benchHeapAllocations();
  for (auto _ : state) w.switchFrame();
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Em10ActionSwitch);

void BM_HandWrittenEm10Switch(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    w.refSwitchFrame();
    benchmark::DoNotOptimize(w.mRefs.data());
  }
}
BENCHMARK(BM_HandWrittenEm10Switch);

void BM_Intel10Move(benchmark::State& state) {
  World& w = world();
  u64 allocations = 0;
  for (auto _ : state) {
    const u64 before = benchHeapAllocations();
    for (u32 f = 0; f < kIntelFrames; ++f) w.intelFrame();
    allocations += benchHeapAllocations() - before;
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations() * kIntelFrames);
}
BENCHMARK(BM_Intel10Move)->Unit(benchmark::kMillisecond);

void BM_Intel10HandLoop(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    for (u32 f = 0; f < kIntelFrames; ++f) w.refIntelFrame();
    benchmark::DoNotOptimize(w.mRecords.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Intel10HandLoop)->Unit(benchmark::kMillisecond);

}  // namespace intel10bench

int main(int argc, char** argv) {
  using namespace intel10bench;
  benchmark::Initialize(&argc, argv);
  if (!sidesAgree()) {
    gWorld.reset();
    return 1;
  }
  u32 tests = 0;
  for (const Record& r : world().mRecords) tests += World::sightTestsOf(r);
  std::printf("intel segment tests per frame: %.3f (%u enemies)\n", double(tests) / 100.0, kEnemyNum);
  const int result = runBenchmarksWithRatios(
      {{"BM_Em10ActionSwitch", "BM_HandWrittenEm10Switch", 0.8,
        "64 enemies, a request a frame over actions 0-23 (end, start, move) vs a hand-written vector<unique_ptr> switch"},
       {"BM_Intel10Move", "BM_Intel10HandLoop", 0.7,
        "64 common intels x 1,000 frames, 4 players vs a hand loop over plain records"}},
      {{"BM_Em10ActionSwitch", "allocs_per_frame", 0, "heap allocations per frame of the enemy switch"},
       {"BM_Intel10Move", "allocs_per_frame", 0, "heap allocations per intel frame"}});
  gWorld.reset();
  return result;
}
