// The enemy intels' think cycle: 64 enemy intels and 4 players, 1,000 frames
// of uEmIntel::move (perception with the invincibility timers, the hit merge,
// the think by mode, which picks the nearest player), set against a
// hand-written loop over a std::vector of plain records doing the same
// arithmetic. Both sides end with the same distances, angles and choices
// (checked before timing). Heap allocations per frame must be none.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchPlainPlayer.h"
#include "core/math/ZeMatrix.h"
#include "core/unit/QuatOfRotation.h"
#include "game/enemy/intel/uEmIntel.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace intelbench {

constexpr u32 kEnemyNum = 64, kPlayerNum = 4, kFrames = 1000;
constexpr f32 kDeltaSec = 1.0f / 30.0f;

// The benchmark's enemy kind and its brain: after the start pass, each think
// step perceives, merges the frame's hits and, on this machine, targets the
// nearest player (its slot is the think request).
class uBenchEnemy : public uEnemy {
  ZE_DTI_DECLARE(uBenchEnemy)
};

class uBenchIntel : public uEmIntel {
  ZE_DTI_DECLARE(uBenchIntel)
public:
  void thinkStart() override { setRoutine(kRoutineMain); }
  void thinkMain() override { thinkStep(); }
  void thinkStep() override {
    updatePlayerRelations();
    uEnemy* owner = getOwner();
    if (isInEventAction(owner)) return;
    if (!checkNewHit(owner)) thinkByMode();
  }
  void thinkLocal() override {
    s32 best = -1;
    for (s32 n = 0; n < s32(kPlayerNum); ++n)
      if (mPlDistSq[n] >= 0.0f && (best < 0 || mPlDistSq[n] < mPlDistSq[best])) best = n;
    setThinkReqNo(best);
    mActionTimer = mPlAngDiff[best < 0 ? 0 : best];
  }
};

}  // namespace intelbench

ZE_DTI_DEFINE(intelbench::uBenchEnemy, uEnemy, 0, 0x0300fd80)
ZE_DTI_DEFINE(intelbench::uBenchIntel, uEmIntel, 0, 0)

namespace intelbench {

// The reference: the same state in plain records.
struct Record {
  ZeVector3 mPos;
  ZeQuaternion mQuat{0, 0, 0, 1};
  u32 mOrder = 0;
  f32 mTimeScale = 1.0f;
  f32 mMuteki[5] = {};
  f32 mPlAng[kPlayerNum] = {};
  f32 mPlAngDiff[kPlayerNum] = {};
  f32 mPlDistSq[kPlayerNum] = {};
  s32 mReqNo = 0;
  f32 mTimer = 0.0f;
  bool mHit = false;
  bool mSubHit[4] = {};
};

ZeVector3 enemyPlace(u32 i) { return {f32(i % 8) * 90.0f - 300.0f, 0.0f, f32(i / 8) * 90.0f - 300.0f}; }
f32 enemyYaw(u32 i) { return f32(i) * 0.1f - 3.0f; }
ZeVector3 playerPlace(u32 n, u32 frame) {
  const f32 t = f32(frame % 360) * 0.0174533f;
  return {std::sin(t + f32(n)) * 500.0f, f32(n) * 10.0f, std::cos(t + f32(n)) * 500.0f};
}

struct World {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  std::vector<uBenchEnemy*> mEnemies;
  std::vector<uBenchIntel*> mIntels;
  uPlayer* mPlayers[kPlayerNum] = {};
  std::vector<Record> mRecords;
  u32 mFrame = 0, mRefFrame = 0;

  World() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = kDeltaSec;
    for (u32 n = 0; n < kPlayerNum; ++n) {
      mPlayers[n] = sPlayer::get()->createPlayer(&uBenchPlainPlayer::DTI, s32(n));
      mPlayers[n]->setState(cUnit::kStateActive);
    }
    for (u32 i = 0; i < kEnemyNum; ++i) {
      auto* e = static_cast<uBenchEnemy*>(sEnemy::get()->create(&uBenchEnemy::DTI, sEnemy::kMoveLine, true, 0));
      e->setState(cUnit::kStateActive);
      e->mLife = e->mLifeMax = 100;
      e->mPos = enemyPlace(i);
      e->setAngleY(enemyYaw(i));
      e->mEmMutekiTimer[i % 5] = 2.0f;
      e->mHit.setup(e, 1, true);
      auto* intel = uIntel::create<uBenchIntel>(e);
      e->setIntel(intel);
      intel->setState(cUnit::kStateActive);
      mEnemies.push_back(e);
      mIntels.push_back(intel);
      Record r;
      r.mPos = e->mPos;
      r.mQuat = e->mQuat;
      r.mOrder = e->getOrder();
      r.mMuteki[i % 5] = 2.0f;
      mRecords.push_back(r);
    }
  }

  void placePlayers(u32 frame) {
    for (u32 n = 0; n < kPlayerNum; ++n) mPlayers[n]->mPos = playerPlace(n, frame);
  }
  void frame() {
    placePlayers(mFrame++);
    for (uBenchIntel* intel : mIntels) intel->move();
  }
  void referenceFrame() {
    ZeVector3 players[kPlayerNum];
    for (u32 n = 0; n < kPlayerNum; ++n) players[n] = playerPlace(n, mRefFrame);
    ++mRefFrame;
    for (Record& r : mRecords) referenceThink(r, players);
  }
  static void referenceThink(Record& r, const ZeVector3* players) {
    const f32 step = r.mTimeScale * kDeltaSec;
    for (f32& t : r.mMuteki) t = t - step > 0.0f ? t - step : 0.0f;
    // The yaw from the rotation, as a placed unit gives it.
    ZeMatrix rotation;
    rotationRowsOfQuat(r.mQuat, rotation);
    const f32 yaw = ZeMatrix::toEuler(rotation, r.mOrder).y;
    for (u32 n = 0; n < kPlayerNum; ++n) {
      r.mPlDistSq[n] = (players[n] - r.mPos).lengthSq();
      r.mPlAng[n] = cSub::yawTo(r.mPos, players[n]);
      r.mPlAngDiff[n] = cSub::yawDiffTo(r.mPos, players[n], yaw);
    }
    bool hit = r.mHit;
    for (bool s : r.mSubHit) hit = hit || s;
    if (hit) return;
    s32 best = -1;
    for (s32 n = 0; n < s32(kPlayerNum); ++n)
      if (r.mPlDistSq[n] >= 0.0f && (best < 0 || r.mPlDistSq[n] < r.mPlDistSq[best])) best = n;
    r.mReqNo = best;
    r.mTimer = r.mPlAngDiff[best < 0 ? 0 : best];
  }
};

std::unique_ptr<World> gWorld;
World& world() {
  if (!gWorld) gWorld = std::make_unique<World>();
  return *gWorld;
}

// Both sides, run for the same frames, hold the same values. The intels take
// their first frame for the start pass, the reference none, so the reference
// starts one frame late.
bool sidesAgree() {
  World& w = world();
  w.frame();
  w.mRefFrame = 1;
  for (u32 f = 0; f < 50; ++f) {
    w.frame();
    w.referenceFrame();
  }
  for (u32 i = 0; i < kEnemyNum; ++i) {
    const uBenchIntel* intel = w.mIntels[i];
    const Record& r = w.mRecords[i];
    bool same = intel->mThinkReqNo == r.mReqNo && intel->mActionTimer == r.mTimer;
    for (u32 n = 0; n < kPlayerNum; ++n)
      same = same && intel->mPlDistSq[n] == r.mPlDistSq[n] && intel->mPlAng[n] == r.mPlAng[n] &&
             intel->mPlAngDiff[n] == r.mPlAngDiff[n];
    for (u32 k = 0; k < 5; ++k) same = same && w.mEnemies[i]->mEmMutekiTimer[k] == r.mMuteki[k];
    if (!same) {
      std::fprintf(stderr, "intel %u differs from its record\n", i);
      return false;
    }
  }
  return true;
}

void BM_IntelMove(benchmark::State& state) {
  World& w = world();
  u64 allocations = 0;
  for (auto _ : state) {
    const u64 before = benchHeapAllocations();
    for (u32 f = 0; f < kFrames; ++f) w.frame();
    allocations += benchHeapAllocations() - before;
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations() * kFrames);
}
BENCHMARK(BM_IntelMove)->Unit(benchmark::kMillisecond);

void BM_IntelHandLoop(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    for (u32 f = 0; f < kFrames; ++f) w.referenceFrame();
    benchmark::DoNotOptimize(w.mRecords.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_IntelHandLoop)->Unit(benchmark::kMillisecond);

}  // namespace intelbench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!intelbench::sidesAgree()) {
    intelbench::gWorld.reset();
    return 1;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_IntelMove", "BM_IntelHandLoop", 0.8,
        "64 enemy intels x 1,000 frames: uEmIntel::move vs a hand loop over plain records"}},
      {{"BM_IntelMove", "allocs_per_frame", 0, "heap allocations per intel frame"}});
  intelbench::gWorld.reset();
  return result;
}
