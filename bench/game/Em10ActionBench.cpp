// The common humanoid enemy's actions: 256 armed enemies, each against one of
// four players, cycling a seeded mix of rifle bursts, machine-gun sweeps,
// staggers with 4-player follow-up prompts and waits, with their after-action
// and frame-begin passes, over a scripted motion state (frames, action key,
// follow-up window, motion end). Beside it, a hand-written std::vector loop
// doing the same turns, blends, window tests and timers on plain records.
// Both run the same 600 frames first and must fire the same shots and open
// the same windows. Goals: at least 0.5x the loop; no heap allocation a frame
// after warm-up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchPlainPlayer.h"
#include "game/enemy/em10/cEm10ActAtkGun.h"
#include "game/enemy/em10/cEm10ActDmg.h"
#include "game/enemy/em10/cEm10ActMove.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWeapon.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace em10bench {
// Times enemy actions against a plain-record copy of their rules, and refuses to time anything
// unless both give the same counts. main runs sidesAgree, which steps a local Engine and Loop
// together; the two benchmark functions then build their own long-lived sides on first use. What
// keeps the sides alike is shared input: scriptAt for the motion, enemyPos and playerPos for the
// places, and one random state per enemy, drawn once at each action start. An action ending a
// frame early on one side would shift that enemy's later draws, so a rule changed in an Engine
// action needs the same change in Loop.
class uBenchEm10 : public uEm10 {
  ZE_DTI_DECLARE(uBenchEm10)
};
class uBenchGun : public uWeapon {
  ZE_DTI_DECLARE(uBenchGun)
public:
  // Both firing calls add to the one counter that Engine::shots sums, so the total doesn't depend
  // on which of them an action uses.
  s32 fireFromPawn(const ZeVector3&, const ZeVector3&, s32, s32) override {
    ++mShots;
    return 0;
  }
  void useAtPoint(const ZeVector3&, const ZeVector3&, f32) override { ++mShots; }
  bool requestAction(s32, u32 = 0, cUnit* = nullptr, s32 = -1, s32 = 0) override { return true; }
  u32 mShots = 0;
};
}  // namespace em10bench
ZE_DTI_DEFINE(em10bench::uBenchEm10, uEm10, 0, 0x0300fe90)
ZE_DTI_DEFINE(em10bench::uBenchGun, uWeapon, 0, 0)

namespace {

using em10bench::uBenchEm10;
using em10bench::uBenchGun;

constexpr u32 kEnemyNum = 256;
constexpr u32 kFrames = 600;
constexpr f32 kDelta = 1.0f / 30.0f;
constexpr f32 kRadPerDeg = 0.017453292f;
// The order is also the index into Slot::mpAction, so it must match the array built in the Engine
// constructor.
enum Kind : u32 { kBurst, kSweep, kStagger, kWait, kKindNum };

// The scripted motion of an enemy's current action, frame f since it began.
struct Script {
  f32 mFrame;
  bool mEnd;
  u32 mEvents;
};
// The motion repeats each 40 frames while f keeps counting: f = 45 gives frame 5 with the
// follow-up bit set, f = 79 gives frame 39 with the end flag. The action key falls on motion
// frames 0, 10, 20 and 30, never on the end frame.
Script scriptAt(u32 f) {
  const u32 m = f % 40;
  u32 events = 0;
  if (f % 10 == 0) events |= cEm10Action::kEventActionKey;
  if (m >= 5 && m < 20) events |= cEm10Action::kEventFollowUp;
  return {f32(m), m == 39, events};
}
// The state wraps as unsigned arithmetic. The high half is returned because the low bits of such a
// generator repeat after few steps, and the caller takes the result modulo 4.
u32 nextRandom(u32& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 16;
}
ZeVector3 playerPos(u32 n) { return {f32(n) * 300.0f - 450.0f, 0.0f, 1500.0f}; }
// A 16 by 16 grid, 100 apart: enemy 17 stands at x -700, z -700.
ZeVector3 enemyPos(u32 i) { return {-800.0f + 100.0f * f32(i % 16), 0.0f, -800.0f + 100.0f * f32(i / 16)}; }
// Writing mPos leaves the matrices as they were, so both are rebuilt here, local before world.
void place(uCoord* unit, const ZeVector3& p) {
  unit->mPos = p;
  unit->updateLocalMatrix();
  unit->updateWorldMatrix();
}

// ---- The engine side.

struct Engine {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  // Members are destroyed in reverse order, so the clock must be declared before the scope that
  // refers to it, and mMain before the actions and guns that go away ahead of it.
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  // Borrowed pointers: mActions and mGuns own the actions and guns. mFrame counts frames since the
  // current action started and feeds scriptAt.
  struct Slot {
    uBenchEm10* mpEnemy = nullptr;
    uBenchGun* mpGun = nullptr;
    cEm10Action* mpAction[kKindNum] = {};
    u32 mKind = 0;
    u32 mFrame = 0;
    u32 mRandom = 0;
  };
  std::vector<Slot> mSlots;
  std::vector<std::unique_ptr<cAction>> mActions;
  std::vector<std::unique_ptr<uWeapon>> mGuns;
  u32 mWindows = 0;

  Engine() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = kDelta;
    sFps::get()->mDeltaFrame = 1.0f;
    for (u32 n = 0; n < 4; ++n) {
      uPlayer* p = sPlayer::get()->createPlayer(&uBenchPlainPlayer::DTI, s32(n));
      p->setState(cUnit::kStateActive);
      p->mLife = p->mLifeMax = 100;
      place(p, playerPos(n));
    }
    for (u32 i = 0; i < kEnemyNum; ++i) {
      auto* e = static_cast<uBenchEm10*>(sEnemy::get()->create(&uBenchEm10::DTI, sEnemy::kMoveLine, true, 1));
      // A null enemy leaves no slot, so mSlots can be shorter than kEnemyNum, while Loop always
      // has kEnemyNum records.
      if (!e) continue;
      e->setState(cUnit::kStateActive);
      e->mLife = 100;
      place(e, enemyPos(i));
      e->mpTarget = sPlayer::get()->getPlayer(s32(i % 4));
      auto* gun = new uBenchGun;
      mGuns.emplace_back(gun);
      gun->setState(cUnit::kStateActive);
      place(gun, enemyPos(i));
      e->mpWeapon = gun;
      Slot slot;
      slot.mpEnemy = e;
      slot.mpGun = gun;
      // Target choice and seed must equal those in the Loop constructor, or the kinds drawn part
      // ways from the first action.
      slot.mRandom = 0x1234u + i;
      cEm10Action* actions[kKindNum] = {new cEm10ActAtkGunShot, new cEm10ActAtkGunShotGG, new cEm10ActDmgFat,
                                        new cEm10ActTurn};
      for (u32 k = 0; k < kKindNum; ++k) {
        mActions.emplace_back(actions[k]);
        actions[k]->setOwner(e);
        slot.mpAction[k] = actions[k];
      }
      mSlots.push_back(slot);
    }
    sEnemy::get()->update();
    for (Slot& s : mSlots) begin(s);
  }
  void begin(Slot& s) {
    s.mKind = nextRandom(s.mRandom) % kKindNum;
    s.mFrame = 0;
    // Cleared before start, so an end flag raised by start itself survives, and a flag left from
    // the last action doesn't end the new one in its first frame.
    s.mpEnemy->mbActEnd = 0;
    s.mpAction[s.mKind]->start();
  }
  void frame() {
    for (Slot& s : mSlots) {
      uBenchEm10* e = s.mpEnemy;
      const Script m = scriptAt(s.mFrame);
      // The scripted motion goes in before move, so the action sees this frame's events and not
      // the last one's.
      e->mMotion[0].mFrame = m.mFrame;
      e->mMotion[0].mState = m.mEnd ? uModel::Motion::kStateReachedEnd : 0;
      e->mMotion[0].mSequence[0] = m.mEvents;
      cEm10Action* a = s.mpAction[s.mKind];
      // An opening is counted as a step from 0 to 1 across move. This is tested for whichever kind
      // is running, while Loop counts in stagger alone, so the totals match only if the other
      // kinds don't make that step.
      const u8 window = a->mStep[1];
      a->move();
      if (window == 0 && a->mStep[1] == 1) ++mWindows;
      e->afterAction();
      e->frameBegin();
      ++s.mFrame;
      // The next action starts at the end of this frame and first moves in the next one, with
      // script frame 0.
      if (e->mbActEnd) {
        a->end();
        begin(s);
      }
    }
  }
  u32 shots() const {
    u32 n = 0;
    for (const Slot& s : mSlots) n += s.mpGun->mShots;
    return n;
  }
};

// ---- The hand-written loop.

struct Loop {
  struct Rec {
    ZeVector3 mPos, mTarget, mMuzzle;
    f32 mYaw = 0, mDestDir = 0, mAimPitch = 0, mTimer = 0, mLimit = 0, mPitchBlend = 0, mYawBlend = 0;
    f32 mSound = 0, mStock = 0, mVoice = 15;
    s32 mShots = 0;
    u32 mKind = 0, mFrame = 0, mRandom = 0;
    u8 mStep = 0, mWindow = 0, mDone = 0;
    f32 mWeight[6] = {};
  };
  std::vector<Rec> mRecs;
  u32 mShotsFired = 0, mWindows = 0;

  Loop() {
    mRecs.resize(kEnemyNum);
    for (u32 i = 0; i < kEnemyNum; ++i) {
      Rec& r = mRecs[i];
      r.mPos = r.mMuzzle = enemyPos(i);
      r.mTarget = playerPos(i % 4);
      r.mRandom = 0x1234u + i;
      begin(r);
    }
  }
  // Resets what belongs to one action. Yaw, aim pitch, stock, voice and weights carry over to the
  // next. A burst enters at step 2, its opening wait, and the other kinds at step 0.
  static void begin(Rec& r) {
    r.mKind = nextRandom(r.mRandom) % kKindNum;
    r.mFrame = 0;
    r.mDone = 0;
    r.mStep = r.mKind == kBurst ? 2 : 0;
    r.mWindow = 0;
    r.mShots = 0;
    r.mTimer = r.mPitchBlend = r.mYawBlend = r.mSound = 0;
    r.mLimit = 0.5f;  // the action random word is 0: 0.5 x 0 + 0.5
  }
  // atan2 takes the flat distance as its second argument, so a target straight above gives a
  // quarter turn, clamped to 1 radian, with no division by zero.
  static f32 clampedPitch(const ZeVector3& e, const ZeVector3& p) {
    const f32 dx = p.x - e.x, dz = p.z - e.z;
    return std::clamp(std::atan2(p.y - e.y, std::sqrt(dx * dx + dz * dz)), -1.0f, 1.0f);
  }
  // The rate is in degrees a second: 30 allows one degree a frame. The difference is wrapped
  // before the clamp, so the turn takes the short way round.
  static void turn(Rec& r, f32 rate) {
    const f32 limit = rate * kRadPerDeg * kDelta;
    r.mYaw += std::clamp(cSub::wrapAngle(r.mDestDir - r.mYaw), -limit, limit);
  }
  // Traced with the script: the wait passes half a second around frame 15, the keys at 20 and 30
  // each fire, frames 21 and 31 return to step 0, and the end at frame 39 finishes the burst with
  // two shots.
  void burst(Rec& r, const Script& m) {
    ZeVector3 p = r.mTarget;
    p.y += r.mStep <= 1 ? 55.0f : 20.0f;
    r.mAimPitch = clampedPitch(r.mPos, p) * 0.8f;
    r.mDestDir = cSub::yawTo(r.mPos, p) + 0.07f;
    turn(r, 30.0f);
    switch (r.mStep) {
      case 0:
        if (m.mEvents & cEm10Action::kEventActionKey) {
          ++mShotsFired;
          r.mStep = 1;
        } else if (m.mEnd) {
          r.mDone = 1;
        }
        break;
      case 1:
        if (m.mFrame < 7.0f && !m.mEnd) break;
        ++r.mShots;
        if (r.mShots == 10) {
          r.mTimer = 0;
          r.mStep = 2;
        } else if (r.mShots < 20) {
          r.mStep = 0;
        } else {
          r.mStep = 3;
        }
        break;
      case 2:
        r.mTimer += kDelta;
        if (r.mTimer > r.mLimit) r.mStep = 0;
        break;
      default:
        if (m.mEnd) r.mDone = 1;
        break;
    }
  }
  // Step 0 winds up for about 1.5 seconds, step 1 fires for about 3.5, step 2 waits for the motion
  // end. With the script, that end comes on frame 159, so a sweep spans four motion cycles.
  void sweep(Rec& r, const Script& m) {
    const ZeVector3 p = r.mTarget + em10::getScatterRow(u32(r.mShots));
    const f32 barrelYaw = cSub::yawTo(r.mMuzzle, r.mMuzzle + ZeVector3(-1000, 0, 0));
    r.mDestDir = cSub::yawTo(r.mMuzzle, p);
    const f32 limit = 1.3962634f * kDelta;
    r.mYaw += std::clamp(cSub::wrapAngle(r.mDestDir - barrelYaw), -limit, limit);
    // The step is kept from the start of the frame, so the frame that moves on to step 2 still
    // updates the blends below.
    const u8 step = r.mStep;
    if (step == 0) {
      // Taken alone, these recurrences settle at -0.25 and 0.1, the same values set when step 0
      // ends.
      r.mPitchBlend = p.y - r.mPos.y < 300 ? r.mPitchBlend * 0.99f - 0.0025f : r.mPitchBlend * 0.99f + 0.001f;
      r.mTimer += kDelta;
      if (r.mTimer > 1.5f) {
        r.mShots = 0;
        r.mTimer = r.mSound = 0;
        r.mPitchBlend = p.y - r.mPos.y < 300 ? -0.25f : 0.1f;
        r.mStep = 1;
      }
    } else if (step == 1) {
      r.mTimer += kDelta;
      if (r.mTimer > 3.5f) {
        // The timeout is tested before firing, so the frame that leaves step 1 fires nothing.
        // Until then one shot goes out on each frame from motion frame 9 to 39, 31 a cycle.
        r.mStep = 2;
      } else if (m.mFrame >= 9.0f || m.mEnd) {
        ++r.mShots;
        ++mShotsFired;
      }
    } else if (m.mEnd) {
      r.mDone = 1;
    }
    if (step <= 1) {
      ZeVector3 g = p;
      if (p.y + 1.0f >= r.mPos.y) g.y += 60.0f;
      r.mPitchBlend = 0.035f * (clampedPitch(r.mPos, g) * 1.2f) + 0.965f * r.mPitchBlend;
      if (std::fabs(r.mPitchBlend) <= 0.001f) r.mPitchBlend = 0;
      const f32 yawTarget = std::clamp(cSub::wrapAngle(cSub::yawTo(r.mPos, g) - (r.mYaw - barrelYaw)), -1.0f, 1.0f);
      r.mYawBlend = 0.1f * yawTarget + 0.9f * r.mYawBlend;
      const f32 mag = std::fabs(r.mYawBlend);
      // The yaw blend stays within 1 either way, as an average of clamped values, so no weight
      // here is negative. The pitch then splits them into two rows whose six weights sum to 1: yaw
      // 0.4 and pitch 0 give 0.3, 0.2, 0 twice.
      const f32 w[3] = {1 - mag, r.mYawBlend > 0 ? mag : 0, r.mYawBlend > 0 ? 0 : mag};
      const f32 k = 0.5f * r.mPitchBlend + 0.5f;
      for (s32 i = 0; i < 3; ++i) {
        r.mWeight[i] = (1 - k) * w[i];
        r.mWeight[i + 3] = k * w[i];
      }
    }
    r.mSound += kDelta;
    if (r.mSound >= 0.5f) r.mSound = 0;
  }
  // The window goes 0, 1, 2 and stays at 2, so one stagger opens at most once: opened at frame 5,
  // closed at 20, done at 39.
  void stagger(Rec& r, const Script& m) {
    const bool open = (m.mEvents & cEm10Action::kEventFollowUp) != 0;
    if (r.mWindow == 0 && open) {
      r.mWindow = 1;
      ++mWindows;
    } else if (r.mWindow == 1 && !open) {
      r.mWindow = 2;
    }
    if (m.mEnd) r.mDone = 1;
  }
  void frame() {
    for (Rec& r : mRecs) {
      const Script m = scriptAt(r.mFrame);
      switch (r.mKind) {
        case kBurst:
          burst(r, m);
          break;
        case kSweep:
          sweep(r, m);
          break;
        case kStagger:
          stagger(r, m);
          break;
        default:
          if (m.mEnd) r.mDone = 1;
          break;
      }
      // The after-action and frame-begin timers: the aim eased, the damage
      // stock window and the idle voice counted down.
      r.mAimPitch *= 0.9f;
      r.mStock += 1.0f;
      if (r.mStock >= 180.0f) r.mStock = 0;
      r.mVoice -= kDelta;
      if (r.mVoice < 0) r.mVoice = 15;
      ++r.mFrame;
      // Restarting comes after the timers and the frame count, as in Engine::frame, so the new
      // action keeps mFrame at 0 for its first turn.
      if (r.mDone) begin(r);
    }
  }
};

std::unique_ptr<Engine> gEngine;
std::unique_ptr<Loop> gLoop;

void BM_Em10Actions(benchmark::State& state) {
  // The library may call this function several times while it settles the iteration count, so the
  // engine is kept between calls. It is made here and not in main because sidesAgree has its own
  // Engine on the same singletons, gone by then.
  if (!gEngine) gEngine = std::make_unique<Engine>();
  for (u32 i = 0; i < 30; ++i) gEngine->frame();  // warm-up: every kind has started
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    for (u32 i = 0; i < kFrames; ++i) gEngine->frame();
    benchmark::ClobberMemory();
  }
  // Divided by frames here and by iterations through the flag: 1200 allocations in 2 iterations
  // show as 1 a frame.
  state.counters["allocs_per_frame"] = benchmark::Counter(
      double(benchHeapAllocations() - before) / kFrames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Em10Actions)->Unit(benchmark::kMillisecond);

void BM_Em10ActionsHandLoop(benchmark::State& state) {
  if (!gLoop) gLoop = std::make_unique<Loop>();
  for (auto _ : state) {
    for (u32 i = 0; i < kFrames; ++i) gLoop->frame();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Em10ActionsHandLoop)->Unit(benchmark::kMillisecond);

// The same 600 frames on both sides fire the same shots and open the same
// windows.
bool sidesAgree() {
  Engine engine;
  Loop loop;
  for (u32 i = 0; i < kFrames; ++i) {
    engine.frame();
    loop.frame();
  }
  std::printf("600 frames: %u shots and %u windows (engine), %u and %u (loop)\n", engine.shots(), engine.mWindows,
              loop.mShotsFired, loop.mWindows);
  // The last test keeps two sides that both did nothing from passing as equal.
  return engine.shots() == loop.mShotsFired && engine.mWindows == loop.mWindows && engine.shots() > 0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sidesAgree()) return 1;
  const int result = runBenchmarksWithRatios(
      {{"BM_Em10Actions", "BM_Em10ActionsHandLoop", 0.5,
        "256 armed enemies' actions, after-action and frame-begin vs a hand loop"}},
      {{"BM_Em10Actions", "allocs_per_frame", 0, "heap allocations per frame after warm-up"}});
  // Torn down before main returns, while static objects the engine may reach still exist.
  gEngine.reset();
  gLoop.reset();
  return result;
}
