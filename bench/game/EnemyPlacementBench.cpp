// Enemy placement records beside a plain loop doing the same writes: 10,000
// applies cycling over four kind records (enemy 10, the burrower 34, the
// giant 40 and the flier 61: the common enemy step and their kind steps),
// each onto a unit of its class, against the same fields written directly.
// Both sides give the same sums before they are timed; neither allocates.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/uEmKinds.h"
#include "game/flow/script/scenario/cSetInfoEnemy.h"

namespace {
constexpr u32 kApplyNum = 10000;

struct World {
  World() {
    for (u32 n = 0; n < 4; ++n) {
      cSetInfoEnemy* r = records[n];
      r->mPosition = ZeVector3(f32(n) * 100.0f, 0.0f, 50.0f);
      r->mAngle = ZeVector3(0.0f, 0.5f, 0.0f);
      r->mSearchCircle = 600.0f + f32(n);
      r->mAreaKeepType = 1;
      r->mAreaKeepDist = 800.0f;
      r->mIsGoto = n % 2 == 0;
      r->mGotoPos = ZeVector3(0.0f, 0.0f, 300.0f);
      r->mSArg00 = s32(n);
    }
    em10.mScale = ZeVector3(1, 1, 1);  // no random draw: the same every apply
    em10.mArmId = 0x150;
    em34.mStartup = 2;
    em61.mMovaLength = 0.0f;
  }
  cSetInfoEm10 em10;
  cSetInfoEm34 em34;
  cSetInfoEm40 em40;
  cSetInfoEm61 em61;
  cSetInfoEnemy* records[4] = {&em10, &em34, &em40, &em61};
  uEm10 u10;
  uEm34 u34;
  uEm40 u40;
  uEm61 u61;
  uEnemy* units[4] = {&u10, &u34, &u40, &u61};
};

World& world() {
  static World* w = new World;
  return *w;
}

s64 sumOf(const uEnemy& e) {
  return s64(e.mPos.x) + s64(e.getSearchCircle()) + s64(e.getSetPos().z) + e.mScriptArg0 + s64(e.mBehaviorFlag) +
         s64(e.mWepId) + s64(e.mLife);
}

s64 applyOurs() {
  World& w = world();
  s64 sum = 0;
  for (u32 n = 0; n < kApplyNum; ++n) {
    const u32 k = n & 3;
    w.records[k]->applyToUnit(w.units[k]);
    sum += sumOf(*w.units[k]);
  }
  return sum;
}

// The common step written out: placement, pawn values, enemy values.
void plainCommon(const cSetInfoEnemy& r, uEnemy& e) {
  e.setOrder(u16(r.mOrder));
  if (uCoord::isPosInRange(r.mPosition)) e.mPos = r.mPosition;
  e.setAngle(r.mAngle);
  e.mScale = r.mScale;
  e.mPatternNo = r.PatternNo;
  if (r.mLife) {
    e.mLifeMax = s16(u16(r.mLife));
    e.setLife(s16(u16(r.mLife)));
  }
  if (r.mInAir) e.mIsFly = true;
  e.setMontage(r.mMontageNo);
  e.mbFindPL = r.mIsFindPL;
  e.setSearchType(r.mSearchType);
  e.setSearchForward(r.mSearchForward != 0.0f ? r.mSearchForward : 2000.0f);
  e.setSearchCircle(r.mSearchCircle != 0.0f ? r.mSearchCircle : 250.0f);
  e.setAreaKeepType(r.mAreaKeepType);
  e.setAreaKeepDist(r.mAreaKeepDist);
  e.setSetPos(r.mPosition);
  if (r.mIsGoto || r.mIsGotoAng) e.setGotoRequest(r.mGotoPos, r.mGotoAng, 1, 1, 0);
  e.mbForNet = r.mIsForNet;
  e.mScriptArg0 = r.mSArg00;
  e.mScriptArg1 = r.mSArg01;
  if (r.mIsScrHitOff) e.mbScrHitOff = 1;
  if (r.mbForceMoveFSM) e.mbForceMoveFSM = 1;
}

s64 applyPlain() {
  World& w = world();
  s64 sum = 0;
  for (u32 n = 0; n < kApplyNum; ++n) {
    const u32 k = n & 3;
    plainCommon(*w.records[k], *w.units[k]);
    switch (k) {
      case 0: {
        cSetInfoEm10& r = w.em10;
        uEm10& e = w.u10;
        e.mThinkAttr |= r.mAttribute;
        if (e.mThinkAttr & 0x80) r.mIsFindPL = true;
        e.mbFindPL = r.mIsFindPL;
        u32 arm = u32(r.mArmId);
        if ((arm >> 16) == 0) arm |= 0x70000;
        if (arm == 0x70000) arm = 0x70100;
        r.mArmId = s32(arm);
        if (arm == 0x70100) r.mArmNum = 0;
        e.mWepId = arm;
        e.mWepNum = r.mArmNum;
        if (r.mAreaKeepType == 1 && r.mIsGoto) e.setSetPos(r.mGotoPos);
        if (r.mIsGotoAng) e.setGotoAngFlag(1);
        e.mSkarnType = r.mSkarnType;
        e.mSubBomb = r.mSubBomb;
        e.mbLefty = r.mbLefty;
        break;
      }
      case 1:
        if (w.em34.mStartup == 1) w.u34.mBehaviorFlag |= 0x200000;
        else if (w.em34.mStartup == 2) w.u34.mBehaviorFlag |= 0x400000;
        break;
      case 2:
        w.u40.setPartLives(w.em40.mArmLLife, w.em40.mArmRLife, w.em40.mHeadLife);
        break;
      default: {
        EmFlierValues& f = w.u61.mFly;
        const cSetInfoEm61& r = w.em61;
        if (r.mDefSpeed.x != 0 || r.mDefSpeed.y != 0 || r.mDefSpeed.z != 0) f.mDefSpeed = r.mDefSpeed;
        if (r.mAddSpeed.x != 0 || r.mAddSpeed.y != 0 || r.mAddSpeed.z != 0) f.mAddSpeed = r.mAddSpeed;
        if (r.mMaxSpeed.x != 0 || r.mMaxSpeed.y != 0 || r.mMaxSpeed.z != 0) f.mMaxSpeed = r.mMaxSpeed;
        if (r.mMinSpeed.x != 0 || r.mMinSpeed.y != 0 || r.mMinSpeed.z != 0) f.mMinSpeed = r.mMinSpeed;
        if (r.mMovaLength != 0) f.mMovaLength = r.mMovaLength;
        if (r.mMovaHeight != 0) f.mMovaHeight = r.mMovaHeight;
        if (r.mSearchShotCircle != 0) f.mSearchShotCircle = r.mSearchShotCircle;
        if (r.mHomingAccuracy != 0) f.mHomingAccuracy = r.mHomingAccuracy;
        if (r.mAddGoUp != 0) f.mAddGoUp = r.mAddGoUp;
        f.mbNotAdj = r.mNotAdj;
        f.mItemSwitch = r.mItemSwitch;
        f.mTakeOffMot = r.mTakeOffMot;
        break;
      }
    }
    sum += sumOf(*w.units[k]);
  }
  return sum;
}

void BM_EnemyRecordApplies(benchmark::State& state) {
  const u64 before = benchHeapAllocations();
  for (auto _ : state) benchmark::DoNotOptimize(applyOurs());
  state.counters["heap_allocs_per_run"] = f64(benchHeapAllocations() - before) / f64(state.iterations());
}
void BM_PlainEnemyFieldWrites(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(applyPlain());
}

BENCHMARK(BM_EnemyRecordApplies)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_PlainEnemyFieldWrites)->Unit(benchmark::kMicrosecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  const s64 ours = applyOurs(), plain = applyPlain();
  if (ours != plain) {
    std::fprintf(stderr, "EnemyPlacementBench: the applies disagree (%lld, %lld)\n", (long long)ours,
                 (long long)plain);
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_EnemyRecordApplies", "BM_PlainEnemyFieldWrites", 0.7, "10,000 enemy record applies, four kinds"}},
      {{"BM_EnemyRecordApplies", "heap_allocs_per_run", 0, "enemy record applies allocate nothing"}});
}
