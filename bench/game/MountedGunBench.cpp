// Mounted guns manned by enemies: 64 common humanoid enemies seated on 64
// guns, half in the waiting loop (tracking the target 50 below it) and half
// in the burst (raised aim, scatter rows, a shot every 4 frames at barrel
// speed), against four players walking seeded circles; each gun's yaw is
// turned at its rate and held in its arc, then kept by the gun's yaw limit.
// And one enemy-manned gun's active step scanning the enemy list (the 64
// gunners and 500 more, most failing one of the take tests, a seeded few
// fit) for the first enemy that may take it; the taker is marked busy and
// the take undone, so the next frame's scan goes on to the next fit, and
// when none is left every fit is free again. Beside it, a hand-written
// std::vector loop keeps the same state (gun yaw, limit, shot timer, shot
// count, loop count; the scan's tested fields) and does the same turns,
// clamps and tests. Before timing, both sides run the same frames and must
// give every gun the same yaw, the same shots and loops, and the scan the
// same choice each frame. One frame an iteration. Goal: at least 0.8x.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchEnemyWorld.h"
#include "bench/game/BenchPlainPlayer.h"
#include "game/enemy/em10/cEm10ActAtkGun.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"
#include "platform/os/Clock.h"

namespace {

constexpr u32 kGunNum = 64, kScanNum = 500, kPlayerNum = 4;
constexpr u32 kFrames = 900;
constexpr f32 kDelta = 1.0f / 30.0f;
constexpr u32 kMotionFrames = 30;  // a loop of the seated motion
constexpr f32 kZoneRadius = 200.0f, kPointLift = 25.0f;
const ZeVector3 kScanGunPos{6000.0f, 0.0f, 0.0f};
constexpr u32 kBusy = 0x10;  // a refusing status bit: marks a fit that took the gun

// Faults of the scan's enemies: each fails one test, or none (a fit).
enum Fault : u32 { kFit, kNoWeapon, kElsewhere, kDead, kEvent, kRefuse, kNoStatus, kOutside, kFaultNum };

void place(uCoord* unit, const ZeVector3& p) {
  unit->mPos = p;
  unit->updateLocalMatrix();
  unit->updateWorldMatrix();
}

// The players' seeded walks: a circle each (centre, radius, angular speed).
struct Walk {
  ZeVector3 mCentre;
  f32 mRadius, mSpeed;
};
struct Setup {
  Walk mWalks[kPlayerNum];
  ZeVector3 mGunPos[kGunNum];
  f32 mCentre[kGunNum], mRange[kGunNum], mYaw0[kGunNum];
  bool mAtSpeed[kGunNum];
  u32 mFault[kScanNum];
  ZeVector3 mScanPos[kScanNum];

  Setup() {
    u32 seed = 0x61b;
    for (Walk& w : mWalks) {
      const f32 x = f32(enemybench::nextRandom(seed) % 4000) - 2000.0f;
      const f32 y = f32(enemybench::nextRandom(seed) % 1000) - 500.0f;
      const f32 z = f32(enemybench::nextRandom(seed) % 2000) + 1500.0f;
      const f32 radius = 200.0f + f32(enemybench::nextRandom(seed) % 1500);
      const f32 speed = 0.01f + f32(enemybench::nextRandom(seed) % 100) * 0.0004f;
      w = {{x, y, z}, radius, speed};
    }
    for (u32 i = 0; i < kGunNum; ++i) {
      mGunPos[i] = {-2800.0f + 400.0f * f32(i % 8), 0.0f, -2800.0f + 400.0f * f32(i / 8)};
      // Arcs about yaws 0 to 2.4 (toward +z, where the players walk); every
      // fourth gun's about 3.2 to 5.6, an arc reaching past pi.
      const f32 centre = f32(enemybench::nextRandom(seed) % 2400) * 0.001f + (i % 4 == 3 ? 3.2f : 0.0f);
      const f32 range = 0.3f + f32(enemybench::nextRandom(seed) % 400) * 0.001f;
      const f32 yaw = centre + (f32(enemybench::nextRandom(seed) % 200) * 0.001f - 0.1f);
      const u32 spin = enemybench::nextRandom(seed) % 4;
      mCentre[i] = centre;
      mRange[i] = range;
      mYaw0[i] = yaw;
      mAtSpeed[i] = spin != 0;
    }
    for (u32 i = 0; i < kScanNum; ++i) {
      // About one in 40 fits.
      const u32 fitDraw = enemybench::nextRandom(seed) % 40;
      const u32 faultDraw = enemybench::nextRandom(seed) % (kFaultNum - 1);
      const f32 angle = f32(enemybench::nextRandom(seed) % 6283) * 0.001f;
      const f32 dist = f32(enemybench::nextRandom(seed) % 150);
      mFault[i] = fitDraw == 0 ? kFit : 1 + faultDraw;
      const f32 d = mFault[i] == kOutside ? 250.0f + dist : dist;
      mScanPos[i] = kScanGunPos + ZeVector3(std::sin(angle) * d, 0.0f, std::cos(angle) * d);
    }
  }
  static ZeVector3 playerAt(const Walk& w, u32 frame) {
    const f32 a = w.mSpeed * f32(frame);
    return w.mCentre + ZeVector3(std::sin(a) * w.mRadius, 0.0f, std::cos(a) * w.mRadius);
  }
  static bool motionEnds(u32 gun, u32 frame) { return (frame + gun * 7) % kMotionFrames == kMotionFrames - 1; }
  static bool isShot(u32 gun) { return gun % 2 == 1; }
};
const Setup& setup() {
  static const Setup s;
  return s;
}

// ---- The engine side.

// The gun counting its shots (a shell is the shell system's work, not the gun's).
class CountingGun : public uWp2f {
public:
  void fire(cItem*, const ZeVector3&, const ZeVector3&) override { ++mShots; }
  u32 mShots = 0;
};

struct Engine {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  uPlayer* mPlayers[kPlayerNum] = {};
  std::vector<std::unique_ptr<uWeapon>> mOwned;
  std::vector<CountingGun*> mGuns;
  std::vector<uEm10*> mGunners;
  std::vector<cEm10ActGun*> mActions;
  std::vector<std::unique_ptr<cAction>> mActionStore;
  std::vector<uEm10*> mScan;
  std::vector<uEm10*> mFits;
  CountingGun* mScanGun = nullptr;
  uWeapon* mSideArm = nullptr;
  cAreaHit mZone;
  u32 mFrame = 0;
  s32 mChoice = -1;  // the scan's taker this frame: its index among the scan's enemies
  u32 mTakes = 0, mStarts = 0;

  Engine() {
    enemybench::useRootAtBaseRate(mRoot);
    sFps::get()->mDeltaFrame = 1.0f;
    const Setup& s = setup();
    for (u32 n = 0; n < kPlayerNum; ++n) {
      uPlayer* p = sPlayer::get()->createPlayer(&uBenchPlainPlayer::DTI, s32(n));
      p->setState(cUnit::kStateActive);
      p->mLife = p->mLifeMax = 100;
      place(p, Setup::playerAt(s.mWalks[n], 0));
      mPlayers[n] = p;
    }
    auto* sideArm = new uWp50;
    mOwned.emplace_back(sideArm);
    sideArm->setState(cUnit::kStateActive);
    mSideArm = sideArm;
    for (u32 i = 0; i < kGunNum; ++i) {
      auto* gun = new CountingGun;
      mOwned.emplace_back(gun);
      gun->setState(cUnit::kStateActive);
      place(gun, s.mGunPos[i]);
      gun->setAngleY(s.mYaw0[i]);
      gun->updateLocalMatrix();
      gun->updateWorldMatrix();
      gun->mLimitAngle = {0, s.mCentre[i], 0};
      gun->mLimitRange = s.mRange[i];
      gun->mLimitPrevYaw = s.mYaw0[i];
      gun->JointNo = 1;
      gun->RotLim = 1.0f;
      gun->RotSpd = s.mAtSpeed[i] ? 1.0f : 0.0f;
      mGuns.push_back(gun);
      uEm10* e = enemybench::makeEnemy<uEm10>();
      if (!e) continue;
      e->mLife = 100;
      place(e, s.mGunPos[i]);
      e->mpTarget = mPlayers[i % kPlayerNum];
      e->mpWeapon = gun;
      mGunners.push_back(e);
    }
    for (u32 i = 0; i < kScanNum; ++i) {
      uEm10* e = enemybench::makeEnemy<uEm10>();
      if (!e) continue;
      e->mLife = 100;
      place(e, s.mScanPos[i]);
      e->mpWeapon = sideArm;
      e->mEmStatus = uWp2f::kEnemyMayMan;
      mScan.push_back(e);
    }
    sEnemy::get()->update();  // the enemies join the live list
    for (u32 i = 0; i < mScan.size(); ++i) {
      uEm10* e = mScan[i];
      switch (s.mFault[i]) {
        case kFit: mFits.push_back(e); break;
        case kNoWeapon: e->mpWeapon = nullptr; break;
        case kElsewhere: e->mIsCtrlHere = 0; break;
        case kDead: e->setState(cUnit::kStateKill); break;
        case kEvent: e->mActionNo = uPawn::kEventAction; break;
        case kRefuse: e->mEmStatus |= 0x400; break;
        case kNoStatus: e->mEmStatus = 0; break;
        default: break;  // outside the zone: placed there
      }
    }
    for (u32 i = 0; i < mGunners.size(); ++i) {
      cEm10ActGun* a = Setup::isShot(i) ? static_cast<cEm10ActGun*>(new cEm10ActAtkGunEmpShot)
                                        : static_cast<cEm10ActGun*>(new cEm10ActAtkGunEmpWait);
      mActionStore.emplace_back(a);
      a->setOwner(mGunners[i]);
      a->start();
      // Seated at the gun's origin: its world point is the gun's.
      mGunners[i]->mPos = ZeVector3(0, 0, 0);
      mGunners[i]->setAngle(ZeVector3(0, 0, 0));
      mGunners[i]->updateLocalMatrix();
      mGunners[i]->updateWorldMatrix();
      mActions.push_back(a);
    }
    auto* scanGun = new CountingGun;
    mOwned.emplace_back(scanGun);
    scanGun->setState(cUnit::kStateActive);
    place(scanGun, kScanGunPos);
    mScanGun = scanGun;
    mZone.init(AreaHitShape::kSphere, scanGun);
    mZone.setPos(kScanGunPos);
    mZone.setShapeSize(kZoneRadius, 0);
    mZone.mResult = cAreaHit::kResultEnemy;
    scanGun->mpSharedZone = &mZone;
  }
  ~Engine() {
    for (uEm10* e : mGunners) e->setParent(nullptr, 0);
    mScanGun->mpSharedZone = nullptr;
  }

  void frame() {
    const Setup& s = setup();
    for (u32 n = 0; n < kPlayerNum; ++n) place(mPlayers[n], Setup::playerAt(s.mWalks[n], mFrame));
    for (u32 i = 0; i < mGunners.size(); ++i) {
      uEm10* e = mGunners[i];
      e->mMotion[0].mState = Setup::motionEnds(i, mFrame) ? uModel::Motion::kStateReachedEnd : 0;
      cEm10ActGun* a = mActions[i];
      a->move();
      mGuns[i]->applyYawLimit();
      if (e->mbActEnd) {
        a->end();
        e->mbActEnd = 0;
        a->start();
        ++mStarts;
      }
    }
    // The scan: the gun's active step hands it to the first fit enemy.
    mChoice = -1;
    mScanGun->mEnemyCoolDown = 0.0f;
    mScanGun->moveActive();
    if (cUnit* taker = mScanGun->getParentWork()) {
      uEm10* e = static_cast<uEm10*>(taker);
      for (u32 i = 0; i < mScan.size(); ++i)
        if (mScan[i] == e) mChoice = s32(i);
      ++mTakes;
      // The take undone: the gun free again, the taker busy with its side arm.
      mScanGun->setParentWork(nullptr);
      mScanGun->mRequestByte = 0;
      e->mpWeapon = mSideArm;
      e->mEmStatus |= kBusy;
    } else {
      for (uEm10* e : mFits) e->mEmStatus &= ~kBusy;
    }
    ++mFrame;
  }
};

// ---- The hand-written loop.

struct Loop {
  static constexpr f32 kPi = 3.14159265f, kTwoPi = 6.2831853f;
  static constexpr double kTwoPiD = double(6.2831855f);
  struct Gun {
    ZeVector3 mPos;
    f32 mYaw, mPrevYaw, mCentre, mRange, mShotTimer = 0, mPitch = 0;
    u32 mShots = 0, mShotIndex = 0, mLoops = 0, mTarget;
    u8 mShot, mAtSpeed;
  };
  struct Candidate {
    ZeVector3 mPos;
    u32 mStatus;
    u8 mWeapon, mHere, mAlive, mEvent;
  };
  std::vector<Gun> mGuns;
  std::vector<Candidate> mList;  // the gunners, then the scan's enemies
  std::vector<u32> mFits;        // indices into mList
  ZeVector3 mPlayers[kPlayerNum];
  u32 mFrame = 0, mTakes = 0, mStarts = 0;
  s32 mChoice = -1;

  static f32 wrapPi(f32 x) {
    f32 r = x > 0.0f ? f32(std::fmod(double(x), kTwoPiD)) : f32(kTwoPiD - std::fmod(-double(x), kTwoPiD));
    if (r >= kPi) r -= kTwoPi;
    return r;
  }
  static f32 wrap2Pi(f32 a) {
    a = std::fmod(a, kTwoPi);
    return a < 0.0f ? a + kTwoPi : a;
  }
  static f32 yawOf(const ZeVector3& from, const ZeVector3& to) { return wrapPi(std::atan2(to.x - from.x, to.z - from.z)); }
  static f32 pitchOf(const ZeVector3& aim, const ZeVector3& from) {
    const f32 dx = aim.x - from.x, dz = aim.z - from.z;
    return std::clamp(std::atan2(aim.y - from.y, std::sqrt(dx * dx + dz * dz)), -1.0f, 1.0f) * 1.6f;
  }

  Loop() {
    const Setup& s = setup();
    mGuns.resize(kGunNum);
    for (u32 i = 0; i < kGunNum; ++i) {
      Gun& g = mGuns[i];
      g.mPos = s.mGunPos[i];
      g.mYaw = wrapPi(s.mYaw0[i]);
      g.mPrevYaw = s.mYaw0[i];
      g.mCentre = s.mCentre[i];
      g.mRange = s.mRange[i];
      g.mTarget = i % kPlayerNum;
      g.mShot = Setup::isShot(i);
      g.mAtSpeed = s.mAtSpeed[i];
      mList.push_back({s.mGunPos[i], 0, 1, 1, 1, 0});
    }
    for (u32 i = 0; i < kScanNum; ++i) {
      const u32 f = s.mFault[i];
      if (f == kFit) mFits.push_back(u32(mList.size()));
      mList.push_back({s.mScanPos[i], f == kNoStatus ? 0u : uWp2f::kEnemyMayMan | (f == kRefuse ? 0x400u : 0u),
                       u8(f != kNoWeapon), u8(f != kElsewhere), u8(f != kDead), u8(f == kEvent)});
    }
  }

  void frame() {
    const Setup& s = setup();
    for (u32 n = 0; n < kPlayerNum; ++n) mPlayers[n] = Setup::playerAt(s.mWalks[n], mFrame);
    for (u32 i = 0; i < kGunNum; ++i) {
      Gun& g = mGuns[i];
      const ZeVector3& target = mPlayers[g.mTarget];
      ZeVector3 aim = target;
      f32 rate = 0.61086524f;
      if (g.mShot) {
        const f32 dy = aim.y - g.mPos.y;
        if (dy >= 250.0f) aim.y += 70.0f;
        else if (dy > 0.0f) aim.y += 10.0f;
        else if (dy < -400.0f) aim.y -= 70.0f;
        else if (dy < -250.0f) aim.y -= 10.0f;
        static const ZeVector3 kRows[15] = {
            {-15, -25, 25}, {0, 25, -25}, {-20, -25, 5},  {15, 0, 10},    {5, 15, -20},
            {-15, -10, 20}, {0, 35, 0},   {5, -25, 20},   {20, -10, -20}, {-25, 0, 0},
            {25, 30, -5},   {10, -25, 5}, {25, 25, -20},  {-5, -10, 25},  {0, 0, 0},
        };
        aim += kRows[g.mShotIndex % 15];
        g.mPitch = pitchOf(aim, g.mPos);
        rate = 0.34906587f;
      } else {
        g.mPitch = pitchOf(ZeVector3(aim.x, aim.y - 50.0f, aim.z), g.mPos);
      }
      // The turn: a step at most, toward the aim, held in the arc.
      const f32 step = std::fabs(rate * kDelta);
      const f32 delta = std::clamp(wrapPi(yawOf(g.mPos, aim) - g.mYaw), -wrapPi(step), wrapPi(step));
      const f32 c = wrap2Pi(g.mCentre), w = wrap2Pi(g.mRange);
      f32 yaw = wrapPi(c + std::clamp(wrapPi(wrapPi(wrap2Pi(g.mYaw) + delta) - c), -w, w));
      // The gun's own limit on the turn from its last kept yaw.
      {
        const f32 cur = wrap2Pi(wrapPi(yaw)), prev = wrap2Pi(g.mPrevYaw);
        f32 d = cur - prev;
        if (d > kPi) d -= kTwoPi;
        else if (d < -kPi) d += kTwoPi;
        yaw = cur;
        if (d != 0.0f) {
          const f32 mid = wrap2Pi(g.mCentre), lo = mid - g.mRange, hi = mid + g.mRange;
          if (d > 0.0f) {
            if ((prev <= hi && cur >= hi) || (cur <= lo && hi < cur + kTwoPi)) yaw = hi;
          } else if ((cur <= lo && lo <= prev) || (cur >= hi && lo > cur - kTwoPi)) {
            yaw = lo;
          }
        }
        g.mPrevYaw = yaw;
        g.mYaw = wrapPi(yaw);
      }
      const bool end = Setup::motionEnds(i, mFrame);
      bool finished = false;
      if (g.mShot) {
        if (g.mShotTimer < 4.0f) g.mShotTimer += 1.0f;
        if (g.mShotTimer >= 4.0f && g.mAtSpeed) {
          ++g.mShots;
          ++g.mShotIndex;
          g.mShotTimer = 0;
        }
        finished = end && ++g.mLoops >= 12;
      } else {
        finished = end && ++g.mLoops >= 5;
      }
      if (finished) {
        g.mLoops = 0;
        g.mShotTimer = 0;
        g.mShotIndex = 0;
        ++mStarts;
      }
    }
    // The scan: the first listed enemy passing every test inside the zone.
    mChoice = -1;
    constexpr u32 kRefuseBits = 0x400 | 0x1 | 0x10 | 0x8;
    for (u32 i = 0; i < mList.size(); ++i) {
      const Candidate& c = mList[i];
      if (!c.mWeapon || !c.mHere || !c.mAlive || c.mEvent) continue;
      if ((c.mStatus & kRefuseBits) || !(c.mStatus & uWp2f::kEnemyMayMan)) continue;
      const ZeVector3 d = ZeVector3(c.mPos.x, c.mPos.y + kPointLift, c.mPos.z) - kScanGunPos;
      if (d.dot(d) > kZoneRadius * kZoneRadius) continue;
      mChoice = s32(i) - s32(kGunNum);
      break;
    }
    if (mChoice >= 0) {
      mList[u32(mChoice) + kGunNum].mStatus |= kBusy;
      ++mTakes;
    } else {
      for (u32 i : mFits) mList[i].mStatus &= ~kBusy;
    }
    ++mFrame;
  }
};

std::unique_ptr<Engine> gEngine;
std::unique_ptr<Loop> gLoop;

void BM_MountedGuns(benchmark::State& state) {
  runFramesCountingAllocations(
      state, [] { gEngine->frame(); }, "allocs_per_frame");
}
BENCHMARK(BM_MountedGuns)->Unit(benchmark::kMicrosecond);

void BM_MountedGunsHandLoop(benchmark::State& state) {
  for (auto _ : state) {
    gLoop->frame();
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(gLoop->mTakes);
}
BENCHMARK(BM_MountedGunsHandLoop)->Unit(benchmark::kMicrosecond);

// The same frames on both sides: every gun's yaw (within 1e-3), shots, shot
// index and loops, the restarts, and the scan's choice, frame by frame.
bool sidesAgree(Engine& engine, Loop& loop) {
  if (engine.mGunners.size() != kGunNum || engine.mScan.size() != kScanNum) {
    std::printf("the enemy system made %zu gunners and %zu others\n", engine.mGunners.size(), engine.mScan.size());
    return false;
  }
  u32 shots = 0, choices = 0;
  for (u32 f = 0; f < kFrames; ++f) {
    engine.frame();
    loop.frame();
    for (u32 i = 0; i < kGunNum; ++i) {
      const f32 a = engine.mGuns[i]->getAngle().y, b = loop.mGuns[i].mYaw;
      const f32 gap = std::fabs(Loop::wrapPi(a - b));
      u32 engineLoops = 0, engineIndex = 0;
      if (auto* shot = dynamic_cast<cEm10ActAtkGunEmpShot*>(engine.mActions[i])) {
        engineLoops = shot->mLoopCount;
        engineIndex = shot->mShotIndex;
      } else {
        engineLoops = static_cast<cEm10ActAtkGunEmpWait*>(engine.mActions[i])->mLoopCount;
      }
      const Loop::Gun& g = loop.mGuns[i];
      const f32 pitch = engine.mGunners[i]->mAimPitch;
      if (gap > 1e-3f || engine.mGuns[i]->mShots != g.mShots || engineLoops != g.mLoops ||
          engineIndex != g.mShotIndex || std::fabs(pitch - g.mPitch) > 1e-4f) {
        std::printf("frame %u gun %u: yaw %g/%g, shots %u/%u, loops %u/%u, index %u/%u, pitch %g/%g (engine/loop)\n",
                    f, i, a, b, engine.mGuns[i]->mShots, g.mShots, engineLoops, g.mLoops, engineIndex, g.mShotIndex,
                    pitch, g.mPitch);
        return false;
      }
    }
    if (engine.mChoice != loop.mChoice || engine.mStarts != loop.mStarts) {
      std::printf("frame %u: the scan chose %d/%d, restarts %u/%u (engine/loop)\n", f, engine.mChoice, loop.mChoice,
                  engine.mStarts, loop.mStarts);
      return false;
    }
    choices += engine.mChoice >= 0;
  }
  for (const Loop::Gun& g : loop.mGuns) shots += g.mShots;
  std::printf("%u frames: %u shots, %u restarts, %u takes (of %zu fits) on both sides\n", kFrames, shots,
              loop.mStarts, choices, loop.mFits.size());
  return shots > 0 && choices > 0 && loop.mStarts > 0 && choices < kFrames;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  {
    Engine engine;
    Loop loop;
    if (!sidesAgree(engine, loop)) return 1;
  }
  gEngine = std::make_unique<Engine>();
  gLoop = std::make_unique<Loop>();
  for (u32 f = 0; f < 60; ++f) {  // warm-up
    gEngine->frame();
    gLoop->frame();
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_MountedGuns", "BM_MountedGunsHandLoop", 0.8,
        "64 manned mounted guns and the enemy scan over 564 enemies vs a hand loop"}});
  gEngine.reset();
  gLoop.reset();
  return result;
}
