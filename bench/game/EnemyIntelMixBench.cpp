// Sixty-four enemy intels of four kinds (16 each of the 0b and 0c parasites,
// enemy 20 and enemy 22, made through the enemies' own create paths) think
// 600 frames against 4 players walking circles around them: relations,
// distance bands, angle tests, timers, target choice, sight segments and the
// deciders (each enemy's running action ends every 45th frame, staggered).
// Beside it, a hand-written struct-of-arrays loop doing the same relations,
// the same bands, angle tests, timers and weighted picks and as many stage
// segments a frame as the intels asked. Both sides first hold the same
// relations. The intels' segment tests per frame are
// printed; heap allocations per frame after the warm-up must be none.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchEnemyWorld.h"
#include "bench/game/BenchPlainPlayer.h"
#include "core/math/ZeRandom.h"
#include "game/enemy/humanoid/em0b/uEm0b.h"
#include "game/enemy/humanoid/em0c/uEm0c.h"
#include "game/enemy/humanoid/em20/uEm20.h"
#include "game/enemy/humanoid/em22/uEm22.h"
#include "game/enemy/intel/uEmIntel.h"
#include "game/enemy/intel/uEmIntel22.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/collision/rCollision.h"
#include "platform/os/Clock.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tools/collision/SbcTestMeshes.h"

namespace intelmixbench {

// The four enemies without their resource rows (the bench has no asset
// tree); everything else, their init and its intel included, is their own.
class Bench0b : public uEm0b {
  ZE_DTI_DECLARE(Bench0b)
public:
  u32 getResourceCount() override { return 0; }
};
class Bench0c : public uEm0c {
  ZE_DTI_DECLARE(Bench0c)
public:
  u32 getResourceCount() override { return 0; }
};
class Bench20 : public uEm20 {
  ZE_DTI_DECLARE(Bench20)
public:
  u32 getResourceCount() override { return 0; }
};
class Bench22 : public uEm22 {
  ZE_DTI_DECLARE(Bench22)
public:
  u32 getResourceCount() override { return 0; }
};

}  // namespace intelmixbench

ZE_DTI_DEFINE(intelmixbench::Bench0b, uEm0b, 0, 0)
ZE_DTI_DEFINE(intelmixbench::Bench0c, uEm0c, 0, 0)
ZE_DTI_DEFINE(intelmixbench::Bench20, uEm20, 0, 0)
ZE_DTI_DEFINE(intelmixbench::Bench22, uEm22, 0, 0)

namespace intelmixbench {

constexpr u32 kKindNum = 4, kPerKind = 16, kEnemyNum = kKindNum * kPerKind, kPlayerNum = 4;
constexpr u32 kFrames = 600, kWarmFrames = 60, kCheckFrames = 30;
constexpr u32 kEndPeriod = 45;
constexpr f32 kDeltaSec = 1.0f / 30.0f;
constexpr u32 kStageType = 3;
constexpr f32 kFloorHalf = 4000.0f;
constexpr u32 kStageMask = 0x3fffff00;
const ZeDTI* const kKinds[kKindNum] = {&Bench0b::DTI, &Bench0c::DTI, &Bench20::DTI, &Bench22::DTI};
// The hand loop's bands (the 0b's and the 0c's limits) and weighted picks.
constexpr f32 kBands[2][6] = {{0, 2100, 1500, 900, 500, 300}, {0, 1500, 1100, 700, 400, 200}};
const cSub::WeightedRow kPick[] = {{5, 0}, {35, 1}, {60, 2}, {0, -1}};

ZeVector3 enemyPlace(u32 i) {
  const f32 a = f32(i) * 0.37f;
  const f32 r = 300.0f + f32(i % 8) * 90.0f;
  return {r * std::sin(a), 0.0f, r * std::cos(a)};
}
ZeVector3 playerPlace(u32 n, u32 frame) {
  const f32 a = f32(n) * 1.5707964f + f32(frame) * 0.01f;
  const f32 r = 600.0f + f32(n) * 250.0f;
  return {r * std::sin(a), 0.0f, r * std::cos(a)};
}

// The hand loop's struct of arrays.
struct Soa {
  f32 mX[kEnemyNum], mY[kEnemyNum], mZ[kEnemyNum], mYaw[kEnemyNum];
  f32 mDistSq[kPlayerNum][kEnemyNum], mAng[kPlayerNum][kEnemyNum], mAngDiff[kPlayerNum][kEnemyNum];
  f32 mTimer[kEnemyNum], mThink[kEnemyNum];
  s32 mTarget[kEnemyNum], mBand[kEnemyNum], mPick[kEnemyNum];
  u32 mFacing[kEnemyNum];
};

struct World {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  std::unique_ptr<rCollision> mFloor;
  uPlayer* mPlayers[kPlayerNum] = {};
  uEnemy* mEnemies[kEnemyNum] = {};
  uEmIntel* mIntels[kEnemyNum] = {};
  u32 mFrame = 0, mRefFrame = 0;
  u32 mSegmentsPerFrame = 0;
  Soa mSoa;

  World() {
    enemybench::useRootAtBaseRate(mRoot);
    sFps::get()->mDeltaFrame = 1.0f;
    sInfoMan::env().mpGameSys->mActiveMask = 0xf;
    SbcBuilder::Mesh mesh = SbcTestMeshes::floor(kFloorHalf, 0.0f);
    mFloor = std::make_unique<rCollision>();
    SbcBuilder::buildInto(mesh, *mFloor);
    sNoxCollision::get()->registerSbc(mFloor.get(), kStageType, true, 0);
    for (u32 n = 0; n < kPlayerNum; ++n) {
      mPlayers[n] = sPlayer::get()->createPlayer(&uBenchPlainPlayer::DTI, s32(n));
      mPlayers[n]->setState(cUnit::kStateActive);
      mPlayers[n]->mLife = mPlayers[n]->mLifeMax = 100;
      mPlayers[n]->mControlKind = uPlayer::kControlPad;
    }
    placePlayers(0);
    for (u32 i = 0; i < kEnemyNum; ++i) {
      auto* e = static_cast<uEnemy*>(sEnemy::get()->create(kKinds[i / kPerKind], sEnemy::kMoveLine, true, 1));
      if (!e) return;
      // As the unit manager's first frame: active, then the enemy's init,
      // which makes its own intel.
      e->setState(cUnit::kStateActive);
      e->init();
      e->mbAlert = 1;
      mEnemies[i] = e;
    }
    sEnemy::get()->update();
    for (u32 i = 0; i < kEnemyNum; ++i) {
      uEnemy* e = mEnemies[i];
      e->mPos = enemyPlace(i);
      e->setAngleY(f32(i) * 0.61f);
      e->mLife = e->mLifeMax = 6000;
      cUnit* intel = e->getIntel();
      mIntels[i] = intel ? intel->castTo<uEmIntel>() : nullptr;
      if (!mIntels[i]) continue;
      mIntels[i]->setState(cUnit::kStateActive);
      mIntels[i]->init();
    }
  }
  bool ready() const {
    for (u32 i = 0; i < kEnemyNum; ++i)
      if (!mEnemies[i] || !mIntels[i]) {
        std::fprintf(stderr, "enemy %u of kind %u: %s\n", i, i / kPerKind,
                     mEnemies[i] ? "no intel" : "not made");
        return false;
      }
    return true;
  }
  void placePlayers(u32 frame) {
    for (u32 n = 0; n < kPlayerNum; ++n) mPlayers[n]->mPos = playerPlace(n, frame);
  }

  // ---- The intels' frame.
  void frame() {
    const u32 f = mFrame++;
    placePlayers(f);
    for (u32 i = 0; i < kEnemyNum; ++i) {
      uEnemy* e = mEnemies[i];
      // The enemies stay where they are; their actions end on a schedule.
      e->mPos = enemyPlace(i);
      e->mbActEnd = (f + i) % kEndPeriod == 0 ? 1 : 0;
      mIntels[i]->move();
    }
  }

  // ---- The hand loop: the enemies' places and yaws once, then frames.
  void takeRecords() {
    mRefFrame = mFrame;
    for (u32 i = 0; i < kEnemyNum; ++i) {
      const ZeVector3 p = enemyPlace(i);
      mSoa.mX[i] = p.x, mSoa.mY[i] = p.y, mSoa.mZ[i] = p.z;
      mSoa.mYaw[i] = mEnemies[i]->getAngleY();
      mSoa.mTimer[i] = 0.0f;
      mSoa.mThink[i] = 15.0f;
      mSoa.mTarget[i] = -1;
      mSoa.mBand[i] = 0;
      mSoa.mPick[i] = 0;
      mSoa.mFacing[i] = 0;
    }
  }
  void refFrame() {
    const u32 f = mRefFrame++;
    ZeVector3 players[kPlayerNum];
    f32 playerYaw[kPlayerNum];
    for (u32 n = 0; n < kPlayerNum; ++n) {
      players[n] = playerPlace(n, f);
      playerYaw[n] = mPlayers[n]->getAngleY();
    }
    Soa& s = mSoa;
    for (u32 n = 0; n < kPlayerNum; ++n)
      for (u32 i = 0; i < kEnemyNum; ++i) {
        const ZeVector3 e(s.mX[i], s.mY[i], s.mZ[i]);
        s.mDistSq[n][i] = (players[n] - e).lengthSq();
        s.mAng[n][i] = cSub::yawTo(e, players[n]);
        s.mAngDiff[n][i] = cSub::yawDiffTo(e, players[n], s.mYaw[i]);
      }
    for (u32 i = 0; i < kEnemyNum; ++i) {
      s32 best = -1;
      for (u32 n = 0; n < kPlayerNum; ++n)
        if (best < 0 || s.mDistSq[n][i] < s.mDistSq[u32(best)][i]) best = s32(n);
      s.mTarget[i] = best;
      const f32 d = std::sqrt(s.mDistSq[u32(best)][i]);
      const f32* limits = kBands[(i / kPerKind) & 1u];
      s32 band = 0;
      for (s32 b = 5; b >= 1 && band == 0; --b)
        if (limits[b] > d) band = b;
      s.mBand[i] = band;
      const ZeVector3 e(s.mX[i], s.mY[i], s.mZ[i]);
      s.mFacing[i] += cSub::isYawInRange(players[best], e, playerYaw[best], 2.0944f) ? 1u : 0u;
      s.mFacing[i] += cSub::isYawInRange(e, players[best], s.mYaw[i], 1.5708f) ? 1u : 0u;
      s.mTimer[i] += kDeltaSec;
      s.mThink[i] -= kDeltaSec;
      if ((f + i) % kEndPeriod == 0) {
        s.mPick[i] = cSub::pickWeighted(kPick);
        s.mTimer[i] = 0.0f;
      }
    }
    // As many stage segments as the intels asked a frame: each enemy's sight line, raised 30.
    sNoxCollision* stage = sNoxCollision::get();
    ZeVector3 hit;
    ZePlane plane;
    sNoxCollision::HitPolygon polygon;
    for (u32 k = 0; k < mSegmentsPerFrame; ++k) {
      const u32 i = k % kEnemyNum;
      const ZeVector3 a(s.mX[i], s.mY[i] + 30.0f, s.mZ[i]);
      const ZeVector3 b = players[u32(s.mTarget[i])] + ZeVector3(0, 30.0f, 0);
      stage->checkLine(ZeSegment(a, b), &hit, &plane, &polygon, ~0u, kStageMask, 1);
    }
  }

  // Every intel reads the players each frame and holds the hand loop's
  // relations.
  bool agree() const {
    for (u32 i = 0; i < kEnemyNum; ++i) {
      const uEmIntel& intel = *mIntels[i];
      for (u32 n = 0; n < kPlayerNum; ++n)
        if (intel.mPlDistSq[n] != mSoa.mDistSq[n][i] || intel.mPlAng[n] != mSoa.mAng[n][i] ||
            intel.mPlAngDiff[n] != mSoa.mAngDiff[n][i]) {
          std::fprintf(stderr, "intel %u: the relations to player %u differ\n", i, n);
          return false;
        }
    }
    return true;
  }
};

std::unique_ptr<World> gWorld;

bool warmAndCheck() {
  World& w = *gWorld;
  ZeRandom::seed(0x5eed);
  sNoxCollision* stage = sNoxCollision::get();
  for (u32 f = 0; f < kWarmFrames; ++f) w.frame();
  stage->resetCounts();
  for (u32 f = 0; f < kWarmFrames; ++f) w.frame();
  w.mSegmentsPerFrame = (stage->getQueryCount() + kWarmFrames / 2) / kWarmFrames;
  std::printf("intel segment tests per frame: %.2f (%u intels, %u players)\n",
              double(stage->getQueryCount()) / double(kWarmFrames), kEnemyNum, kPlayerNum);
  w.takeRecords();
  for (u32 f = 0; f < kCheckFrames; ++f) {
    w.frame();
    w.refFrame();
  }
  return w.agree();
}

void BM_IntelMix(benchmark::State& state) {
  World& w = *gWorld;
  runFramesCountingAllocations(
      state,
      [&] {
        for (u32 f = 0; f < kFrames; ++f) w.frame();
        benchmark::ClobberMemory();
      },
      "allocs_per_frame", kFrames);
}
BENCHMARK(BM_IntelMix)->Unit(benchmark::kMillisecond);

void BM_IntelMixHandLoop(benchmark::State& state) {
  World& w = *gWorld;
  for (auto _ : state) {
    for (u32 f = 0; f < kFrames; ++f) w.refFrame();
    benchmark::DoNotOptimize(&w.mSoa);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_IntelMixHandLoop)->Unit(benchmark::kMillisecond);

}  // namespace intelmixbench

int main(int argc, char** argv) {
  using namespace intelmixbench;
  benchmark::Initialize(&argc, argv);
  gWorld = std::make_unique<World>();
  if (!gWorld->ready()) {
    std::fprintf(stderr, "the enemies or their intels could not be made\n");
    return 1;
  }
  if (!warmAndCheck()) {
    std::fprintf(stderr, "the intels and the hand-written loop disagree\n");
    gWorld.reset();
    return 1;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_IntelMix", "BM_IntelMixHandLoop", 0.7,
        "64 intels (0b, 0c, 20, 22) x 600 frames, 4 players vs a struct-of-arrays hand loop"}},
      {{"BM_IntelMix", "allocs_per_frame", 0, "heap allocations per intel frame"}});
  gWorld.reset();
  return result;
}
