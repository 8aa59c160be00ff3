// The evade objects' frame: a uOm086e (joints 1 to 23, reach 800) with 6
// and with 12 pushers present around it (four players, the rest enemies;
// each joint takes six at most), its pushers circling so that the joints
// keep bending, beside a plain loop doing the same bend arithmetic over
// arrays (the pushers, the joints' angles) and writing each joint's
// rotation as a GLM quaternion. The joint angles of both sides are compared
// first. Goals: ours at least 0.5x, 0 heap allocations a frame; the two
// pusher counts should cost the same (the sixth pusher ends the search).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchPlainPlayer.h"
#include "core/math/ZeMatrix.h"
#include "game/enemy/uEmKinds.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/object/uOmEvade.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace {

constexpr u32 kJointNum = 24;  // joint 0 and the 23 that bend
constexpr u32 kPlayerNum = 4;
constexpr u32 kPusherMax = 12;
constexpr f32 kNear = 800.0f, kGradient = 90.0f, kPi = 3.14159265f;

std::vector<cUnit*> gEnemies;
cUnit* enemyAt(u32 n) { return n < gEnemies.size() ? gEnemies[n] : nullptr; }

// Where pusher k stands in frame f: circling the bush near the edge of the
// reach, so that the bends stay well inside the quarter turn where the
// joint's angles read back whole.
void pusherPos(u32 k, u32 f, f32& x, f32& z) {
  const f32 a = f32(f) * 0.05f + f32(k) * 0.9f;
  const f32 r = 600.0f + 40.0f * f32(k % 3);
  x = r * std::cos(a);
  z = r * std::sin(a);
}

// The joints' world points: a row along x.
f32 jointX(u32 j) { return -230.0f + 20.0f * f32(j); }

struct Reference {
  f32 mX[kJointNum] = {}, mZ[kJointNum] = {};
  glm::quat mQuat[kJointNum];
  u8 mFree[kJointNum] = {};
  u32 mRustles = 0;
  f32 mPx[kPusherMax] = {}, mPz[kPusherMax] = {};
  u32 mPushers = 0;

  void frame(u32 f) {
    for (u32 k = 0; k < mPushers; ++k) pusherPos(k, f, mPx[k], mPz[k]);
    for (u32 j = 1; j < kJointNum; ++j) {
      const f32 jx = jointX(j), jz = 0.0f;
      f32 tx = 0.0f, tz = 0.0f;
      u32 found = 0;
      for (u32 k = 0; k < mPushers && found < 6; ++k) {
        const f32 dx = mPx[k] - jx, dz = mPz[k] - jz;
        if (dx * dx + dz * dz > kNear * kNear) continue;
        ++found;
        const f32 d = std::sqrt(dx * dx + dz * dz);
        if (d >= kNear) continue;
        const f32 s = (kNear - d) / kNear * kGradient * kPi / 180.0f;
        const f32 u = d > 0.0f ? dx / d : 0.0f, v = d > 0.0f ? dz / d : 1.0f;
        tz += u * s;
        tx -= v * s;
      }
      if (tx > kPi / 2) tx = kPi / 2;
      if (tz > kPi / 2) tz = kPi / 2;
      if (!found) {
        mFree[j] = 1;
      } else {
        if (mFree[j]) ++mRustles;
        mFree[j] = 0;
      }
      f32 sx = tx - mX[j], sz = tz - mZ[j];
      const f32 sq = sx * sx + sz * sz;
      if (sq < 1.4210855e-14f) continue;
      if (sq > 0.034906585f * 0.034906585f) {
        const f32 cut = 0.034906585f / std::sqrt(sq);
        sx *= cut;
        sz *= cut;
      }
      mX[j] += sx;
      mZ[j] += sz;
      mQuat[j] = glm::quat(glm::vec3(mX[j], 0.0f, mZ[j]));
    }
  }
};

struct Engine {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  uPlayer* mpPlayer[kPlayerNum] = {};
  std::vector<std::unique_ptr<uEm60>> mEnemies;

  Engine() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    for (u32 slot = 0; slot < kPlayerNum; ++slot) {
      uPlayer* p = sPlayer::get()->createPlayer(&uBenchPlainPlayer::DTI, s32(slot));
      if (p) p->setState(cUnit::kStateActive);
      mpPlayer[slot] = p;
    }
    for (u32 k = kPlayerNum; k < kPusherMax; ++k) {
      mEnemies.push_back(std::make_unique<uEm60>());
      gEnemies.push_back(mEnemies.back().get());
    }
    cAreaHit::setEnemyFunc(enemyAt);
  }
  ~Engine() {
    cAreaHit::setEnemyFunc(nullptr);
    gEnemies.clear();
  }
  bool ready() const {
    for (uPlayer* p : mpPlayer)
      if (!p) return false;
    return true;
  }
  // The first `pushers` stand round the bush in frame f, the other enemies
  // far away.
  void place(u32 pushers, u32 f) {
    for (u32 k = 0; k < kPusherMax; ++k) {
      f32 x = 100000.0f, z = 0.0f;
      if (k < pushers) pusherPos(k, f, x, z);
      if (k < kPlayerNum)
        mpPlayer[k]->mPos = ZeVector3(x, 0, z);
      else
        mEnemies[k - kPlayerNum]->mPos = ZeVector3(x, 0, z);
    }
  }
};

Engine* gEngine = nullptr;

struct Bush {
  uOm086e mBush;
  uModel::Joint mJoints[kJointNum];
  u8 mMap[256];
  u32 mPushers = 0;
  Reference mRef;

  explicit Bush(u32 pushers) : mPushers(pushers) {
    std::memset(mMap, 0xFF, sizeof(mMap));
    for (u32 j = 0; j < kJointNum; ++j) {
      mJoints[j].mNo = u8(j);
      mMap[j] = u8(j);
    }
    mBush.mJoint = mJoints;
    mBush.mJointNum = kJointNum;
    mBush.mpJointNoMap = mMap;
    mBush.setState(cUnit::kStateActive);
    mBush.init();
    // The joints' world points, after the set-up's matrix pass.
    for (u32 j = 0; j < kJointNum; ++j) mJoints[j].mWorldMat.m[3] = {jointX(j), 60.0f, 0.0f, 1.0f};
    mBush.stepAction();
    mRef.mPushers = pushers;
    // Awake, every zone holding players and enemies.
    mark();
    mBush.stepAction();
    mark();
  }
  ~Bush() {
    mBush.preDelete();
    mBush.mJoint = nullptr;
    mBush.mJointNum = 0;
    mBush.mpJointNoMap = uModel::sNoJointMap;
  }
  Bush(const Bush&) = delete;
  Bush& operator=(const Bush&) = delete;
  void mark() {
    const u32 mask = cAreaHit::kResultPlayer | cAreaHit::kResultEnemy;
    if (cAreaHit* outer = mBush.getOuterZone()) outer->mResult = mask;
    for (u32 i = 0; i < mBush.mJointTableNum; ++i)
      if (cAreaHit* zone = mBush.getEntry(i)->mZone.get()) zone->mResult = mask;
  }
  void frameOurs(u32 f) {
    gEngine->place(mPushers, f);
    mBush.stepAction();
  }
  bool sameAngles() const {
    for (u32 j = 1; j < kJointNum; ++j) {
      ZeMatrix m;
      mJoints[j].getLocalMat(&m);
      const ZeVector3 a = ZeMatrix::toEulerZMiddle(m);
      if (std::fabs(a.x - mRef.mX[j]) > 1e-3f || std::fabs(a.z - mRef.mZ[j]) > 1e-3f) {
        std::fprintf(stderr, "joint %u: ours (%g, %g), plain (%g, %g)\n", j, a.x, a.z, mRef.mX[j], mRef.mZ[j]);
        return false;
      }
    }
    return true;
  }
};

Bush* gBush[2] = {};

void BM_Evade(benchmark::State& state) {
  Bush& b = *gBush[state.range(0) > 6 ? 1 : 0];
  u32 f = 1000;
  runFramesCountingAllocations(state, [&] { b.frameOurs(f++); });
}
void BM_EvadePlainGlm(benchmark::State& state) {
  Bush& b = *gBush[state.range(0) > 6 ? 1 : 0];
  u32 f = 1000;
  for (auto _ : state) {
    b.mRef.frame(f++);
    benchmark::DoNotOptimize(b.mRef.mQuat);
  }
}
BENCHMARK(BM_Evade)->Arg(6)->Arg(12);
BENCHMARK(BM_EvadePlainGlm)->Arg(6)->Arg(12);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Engine engine;
  gEngine = &engine;
  if (!engine.ready()) {
    std::fprintf(stderr, "no players\n");
    return 1;
  }
  Bush six(6), twelve(12);
  gBush[0] = &six;
  gBush[1] = &twelve;
  for (Bush* b : gBush)
    for (u32 f = 0; f < 200; ++f) {
      b->frameOurs(f);
      b->mRef.frame(f);
    }
  if (!six.sameAngles() || !twelve.sameAngles()) {
    std::fprintf(stderr, "the evade frame and the plain loop bend the joints differently\n");
    return 1;
  }
  return runBenchmarksWithRatios(
      {{"BM_Evade/6", "BM_EvadePlainGlm/6", 0.5, "uOm086e, 23 joints, 6 pushers beside a GLM loop"},
       {"BM_Evade/12", "BM_EvadePlainGlm/12", 0.5, "uOm086e, 23 joints, 12 pushers beside a GLM loop"},
       {"BM_Evade/6", "BM_Evade/12", 0, "6 pushers beside 12 (about 1: the sixth ends each joint's search)"}},
      {{"BM_Evade/6", "allocs/frame", 0.0, "an evade frame allocates nothing"},
       {"BM_Evade/12", "allocs/frame", 0.0, "an evade frame allocates nothing"}});
}
