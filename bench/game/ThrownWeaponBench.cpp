// The enemies' thrown weapons: 250 weapons of the whooshing, motion-looping
// and breakable kinds, thrown by enemies at four players in a five-frame
// cycle, so that 50 throws start each frame while 200 are in flight. Each
// throw is the weapon's own throw request toward a point; its flight is the
// item's throw action over the parabola, with the weapon's active step (the
// whoosh or the motion loop, the strike node test, the erase). A flight ends
// on its fourth frame in the air: even slots are struck by a player, odd
// slots come down (the stage has no mesh: the flight is marked as landed
// where a floor would stop it). Beside it, a hand-written std::vector loop
// over plain records does the same state update (position, velocity,
// gravity, the flight's spin, the stage sweep of each step, strike node,
// landing, erase): the spin in Eigen's quaternions (while unbounced the
// weapon turns a fifth of the way to face along its travel and spins about
// it; once its sideways drift is gone it tumbles), the sweep through the same
// stage query the flight asks. Both run the same frames first and must give
// the same positions, orientations, armed strike nodes, strikes and landings
// frame by frame. One frame an iteration. Goals: at least 0.8x the loop; no
// heap allocation a frame after warm-up.
#include <Eigen/Geometry>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchPlainPlayer.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/collision/sNoxCollision.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace {

constexpr u32 kWeaponNum = 250;
constexpr u32 kCycle = 5;  // thrown, then four frames in the air
constexpr u32 kFrames = 600;
constexpr f32 kDelta = 1.0f / 30.0f;
constexpr f32 kThrowAngle = 0.5f;
constexpr f32 kHandY = 150.0f;

ZeVector3 playerPos(u32 n) { return {f32(n) * 300.0f - 450.0f, 0.0f, 1500.0f}; }
ZeVector3 handPos(u32 i) { return {-800.0f + 100.0f * f32(i % 16), kHandY, -800.0f + 100.0f * f32(i / 16)}; }
// Where slot i aims on its k-th throw: its player, scattered by the throw count.
ZeVector3 aimOf(u32 i, u32 k) {
  ZeVector3 p = playerPos(i % 4);
  p.x += f32(s32((i * 7 + k * 3) % 11) - 5) * 10.0f;
  p.z += f32(s32((i * 5 + k) % 11) - 5) * 10.0f;
  return p;
}
bool struckSlot(u32 i) { return i % 2 == 0; }
void place(uCoord* unit, const ZeVector3& p) {
  unit->mPos = p;
  unit->updateLocalMatrix();
  unit->updateWorldMatrix();
}

// What both sides count over a run.
struct Tally {
  u32 mStrikes = 0, mLandings = 0, mThrows = 0;
  bool operator==(const Tally&) const = default;
};

// ---- The engine side.

struct Engine {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  std::vector<std::unique_ptr<uWeapon>> mOwned;
  std::vector<uWeapon*> mWeapons;
  std::vector<uEm10*> mThrowers;
  uPlayer* mPlayers[4] = {};
  u32 mFrame = 0;
  Tally mTally;

  Engine() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = kDelta;
    sFps::get()->mDeltaFrame = 1.0f;
    for (u32 n = 0; n < 4; ++n) {
      uPlayer* p = sPlayer::get()->createPlayer(&uBenchPlainPlayer::DTI, s32(n));
      p->setState(cUnit::kStateActive);
      p->mLife = p->mLifeMax = 100;
      place(p, playerPos(n));
      mPlayers[n] = p;
    }
    for (u32 i = 0; i < kWeaponNum; ++i) {
      auto* e = static_cast<uEm10*>(sEnemy::get()->create(&uEm10::DTI, sEnemy::kMoveLine, true, 1));
      if (e) {
        e->setState(cUnit::kStateActive);
        e->mLife = 100;
        place(e, handPos(i));
        e->mpTarget = mPlayers[i % 4];
      }
      mThrowers.push_back(e);
      // The whooshing, the looping and the breakable kinds; the breakable
      // one only comes down (a player's strike cracks it instead).
      uWeapon* w = nullptr;
      switch (i % 8) {
        case 1:
          w = new uWp5f;
          break;
        case 3:
          w = new uWp6f;
          break;
        case 5:
          w = new uWp5a;
          break;
        case 6:
          w = new uWp55;
          break;
        default:
          w = new uWp50;
          break;
      }
      mOwned.emplace_back(w);
      w->setState(cUnit::kStateActive);
      w->buildActionTable(w->getActionTable(), w->getActionCount());
      if (e) w->setParentWork(e);
      w->mHit.clear();
      w->mHit.setup(w, 3, true);
      for (s32 type : {cHit::Node::kTypeAttack, cHit::Node::kTypeDamage, cHit::Node::kTypeDamage}) {
        cHit::Node* node = w->mHit.addNode(type, cNoxTree::kShapeCapsule);
        if (!node) continue;
        node->setUnit(w);
        node->mpHit = &w->mHit;
        node->mpDmgInfo = w->mHit.getDmgInfo();
      }
      mWeapons.push_back(w);
    }
    sEnemy::get()->update();
  }
  void throwOne(u32 i) {
    uWeapon* w = mWeapons[i];
    w->mbEraseRequest = 0;
    w->setFix(true);
    w->mHit.getDmgInfo()->Flag = false;
    if (auto* breakable = w->castTo<uWp5a>()) breakable->mStep = 0;
    w->resetWorldTransform();
    place(w, handPos(i));
    w->throwAtTarget(true, false, u16(w->getItemId()), 0, aimOf(i, mFrame / kCycle), kThrowAngle, {0, 0, 0},
                     {6.2831855f, 0, 0}, 0.3f, 1, false);
    ++mTally.mThrows;
  }
  void frame() {
    for (u32 i = 0; i < kWeaponNum; ++i) {
      uWeapon* w = mWeapons[i];
      const u32 age = (mFrame + kCycle - i % kCycle) % kCycle;
      if (age == 0) throwOne(i);
      if (age == kCycle - 1) {
        if (struckSlot(i) && !w->castTo<uWp5a>()) {
          DmgInfo* record = w->mHit.getDmgInfo();
          record->Flag = true;
          record->mpAttacker = mPlayers[i % 4];
          record->Attribute1 = record->Attribute2 = 0;
          record->DmgPoint = 0;
        } else {
          w->mParabola.mbLanding = true;
        }
      }
      // An erased weapon has left the item list; one not thrown yet is held.
      if (w->mbEraseRequest || !w->mbThrown) continue;
      const bool landing = w->mParabola.mbLanding;
      w->moveActive();
      if (w->mbEraseRequest) ++(landing ? mTally.mLandings : mTally.mStrikes);
    }
    ++mFrame;
  }
};

// ---- The hand-written loop.

struct Loop {
  struct Rec {
    ZeVector3 mPos, mSpeed, mOldPos;
    Eigen::Quaternionf mQuat = Eigen::Quaternionf::Identity();
    u32 mHitCounter = 0;
    f32 mWhoosh = 0;
    u32 mStrikeValue = 47, mArmed = 0;  // the strike node's value while armed
    u8 mLanded = 0, mErased = 1, mStruck = 0, mFirst = 0;
    // The kind: a breakable one cracks under a blow (so it only comes down);
    // the looping kinds replay their motion where the others whoosh.
    u8 mCanStrike = 1, mLoops = 0, mMotionEnded = 0;
  };
  std::vector<Rec> mRecs;
  u32 mFrame = 0, mSounds = 0;
  Tally mTally;

  Loop() {
    mRecs.resize(kWeaponNum);
    for (u32 i = 0; i < kWeaponNum; ++i) {
      mRecs[i].mStrikeValue = (i % 8 == 1 || i % 8 == 3) ? 15 : 47;
      mRecs[i].mCanStrike = i % 8 != 5;
      mRecs[i].mLoops = i % 8 == 1 || i % 8 == 3;
    }
  }
  void frame() {
    for (u32 i = 0; i < kWeaponNum; ++i) {
      Rec& r = mRecs[i];
      const u32 age = (mFrame + kCycle - i % kCycle) % kCycle;
      if (age == 0) {
        r.mPos = handPos(i);
        f32 t = 0;
        cSub::calcThrowSpeed(aimOf(i, mFrame / kCycle) - r.mPos, kThrowAngle, r.mSpeed, t);
        r.mErased = r.mLanded = r.mStruck = 0;
        r.mFirst = 1;
        r.mOldPos = r.mPos;
        r.mQuat = Eigen::Quaternionf::Identity();
        r.mHitCounter = 0;
        ++mTally.mThrows;
      }
      if (age == kCycle - 1) {
        if (struckSlot(i) && r.mCanStrike)
          r.mStruck = 1;
        else
          r.mLanded = 1;
      }
      if (r.mErased) continue;
      // A blow stops the drift sideways before the flight moves.
      if (r.mStruck) {
        r.mSpeed.x = r.mSpeed.z = 0;
        ++mSounds;
      }
      const f32 step = r.mFirst ? 0.0f : kDelta;
      r.mFirst = 0;
      sweepStage(r);
      r.mSpeed.y -= cParabola::kGravity * step;
      r.mOldPos = r.mPos;
      r.mPos += r.mSpeed * step;
      if (r.mSpeed.x == 0 && r.mSpeed.z == 0 && r.mHitCounter == 0) r.mHitCounter = 1;
      if (r.mHitCounter == 0)
        roll(r, step);
      else
        tumble(r, step);
      if (r.mLoops) {
        if (r.mMotionEnded) ++mSounds;
      } else {
        r.mWhoosh += kDelta;
        if (r.mWhoosh >= 0.2f) {
          r.mWhoosh = 0;
          ++mSounds;
        }
      }
      r.mArmed = r.mSpeed.x != 0 || r.mSpeed.z != 0 ? r.mStrikeValue : 0;
      if (r.mLanded) {
        ++mSounds;
        r.mErased = 1;
        ++mTally.mLandings;
      } else if (r.mStruck) {
        ++mSounds;
        r.mErased = 1;
        ++mTally.mStrikes;
      }
    }
    ++mFrame;
  }
  // The stage under the step just flown (the flight's own query: throw
  // group 2 and its attributes); the stage has no mesh, so nothing answers.
  void sweepStage(const Rec& r) {
    sNoxCollision* stage = sNoxCollision::get();
    if (!stage) return;
    sNoxCollision::HitPolygon surface;
    ZeVector3 point;
    ZePlane plane;
    mSweepHits += stage->findSegmentSurface(ZeSegment(r.mOldPos, r.mPos), &point, &plane, &surface, 2, kThrowAttr) &
                  0xF;
  }
  // Turns a fifth of the way to face along the travel (x along it, z the
  // side), then spins about the travel at the weapon's roll speed.
  static void roll(Rec& r, f32 step) {
    Eigen::Vector3f along(r.mSpeed.z, 0, -r.mSpeed.x);
    if (along.norm() >= cSub::kTiny) along.normalize();
    Eigen::Matrix3f m = r.mQuat.toRotationMatrix();
    const Eigen::Vector3f side = along.cross(Eigen::Vector3f(m.col(1)));
    m.col(0) = along;
    m.col(1) = side.cross(along);
    m.col(2) = side;
    const Eigen::Quaternionf target(m);
    const Eigen::Quaternionf own(r.mQuat.toRotationMatrix());
    r.mQuat = own.slerp(kRollFactor, target);
    const f32 half = 0.5f * kRollSpeed * step;
    const Eigen::Quaternionf spin(std::cos(half), along.x() * std::sin(half), along.y() * std::sin(half),
                                  along.z() * std::sin(half));
    r.mQuat = spin * r.mQuat;
  }
  // Turns about x at the roll speed.
  static void tumble(Rec& r, f32 step) {
    r.mQuat = Eigen::Quaternionf(Eigen::AngleAxisf(kRollSpeed * step, Eigen::Vector3f::UnitX())) * r.mQuat;
  }
  static constexpr u32 kThrowAttr = 0x80001800;
  static constexpr f32 kRollFactor = 0.2f, kRollSpeed = 6.2831855f;
  u32 mSweepHits = 0;
};

std::unique_ptr<Engine> gEngine;
std::unique_ptr<Loop> gLoop;

// One frame an iteration on both sides.
void BM_ThrownWeapons(benchmark::State& state) {
  if (!gEngine) {
    gEngine = std::make_unique<Engine>();
    for (u32 i = 0; i < 30; ++i) gEngine->frame();  // warm-up: every slot has thrown
  }
  runFramesCountingAllocations(
      state, [] { gEngine->frame(); }, "allocs_per_frame");
}
BENCHMARK(BM_ThrownWeapons)->Unit(benchmark::kMicrosecond);

void BM_ThrownWeaponsHandLoop(benchmark::State& state) {
  if (!gLoop) gLoop = std::make_unique<Loop>();
  for (auto _ : state) {
    gLoop->frame();
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(gLoop->mSounds);
}
BENCHMARK(BM_ThrownWeaponsHandLoop)->Unit(benchmark::kMicrosecond);

// The same frames on both sides: every weapon at the same place (within a
// hundredth of a unit per thousand) each frame, the same strikes and landings.
bool sidesAgree() {
  Engine engine;
  Loop loop;
  for (u32 f = 0; f < kFrames; ++f) {
    engine.frame();
    loop.frame();
    for (u32 i = 0; i < kWeaponNum; ++i) {
      const ZeVector3 a = engine.mWeapons[i]->mParabola.mPos, b = loop.mRecs[i].mPos;
      const f32 tol = 0.01f + 1e-5f * (std::fabs(b.x) + std::fabs(b.y) + std::fabs(b.z));
      if (std::fabs(a.x - b.x) > tol || std::fabs(a.y - b.y) > tol || std::fabs(a.z - b.z) > tol) {
        std::printf("frame %u weapon %u: engine (%g %g %g), loop (%g %g %g)\n", f, i, a.x, a.y, a.z, b.x, b.y,
                    b.z);
        return false;
      }
      // The same orientation, either sign of the quaternion.
      const ZeQuaternion q = engine.mWeapons[i]->mParabola.mQuat;
      const Eigen::Quaternionf& p = loop.mRecs[i].mQuat;
      const f32 sign = q.x * p.x() + q.y * p.y() + q.z * p.z() + q.w * p.w() < 0 ? -1.0f : 1.0f;
      const f32 apart = std::fmax(std::fmax(std::fabs(q.x - sign * p.x()), std::fabs(q.y - sign * p.y())),
                                  std::fmax(std::fabs(q.z - sign * p.z()), std::fabs(q.w - sign * p.w())));
      if (!loop.mRecs[i].mErased && apart > 1e-4f) {
        std::printf("frame %u weapon %u: engine turn (%g %g %g %g), loop (%g %g %g %g)\n", f, i, q.x, q.y, q.z, q.w,
                    p.x(), p.y(), p.z(), p.w());
        return false;
      }
      const cHit::Node* node = engine.mWeapons[i]->mHit.getNode(0);
      if (loop.mRecs[i].mArmed && !loop.mRecs[i].mErased &&
          (!node || !node->mEntry || node->mAttackMask != loop.mRecs[i].mArmed)) {
        std::printf("frame %u weapon %u: the strike node is not armed with %u\n", f, i, loop.mRecs[i].mArmed);
        return false;
      }
      // Gone: erased, or still held before its first throw.
      const uWeapon* w = engine.mWeapons[i];
      const bool gone = w->mbEraseRequest || !w->mbThrown;
      if (gone != (loop.mRecs[i].mErased != 0)) {
        std::printf("frame %u weapon %u: gone %d (engine), %u (loop)\n", f, i, gone, loop.mRecs[i].mErased);
        return false;
      }
    }
  }
  const Tally& e = engine.mTally;
  const Tally& l = loop.mTally;
  std::printf("%u frames: %u throws, %u strikes, %u landings (engine); %u, %u, %u (loop)\n", kFrames,
              e.mThrows, e.mStrikes, e.mLandings, l.mThrows, l.mStrikes, l.mLandings);
  return e == l && e.mStrikes > 0 && e.mLandings > 0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sidesAgree()) return 1;
  const int result = runBenchmarksWithRatios(
      {{"BM_ThrownWeapons", "BM_ThrownWeaponsHandLoop", 0.8,
        "200 thrown weapons in flight and 50 throws a frame vs a hand loop"}},
      {{"BM_ThrownWeapons", "allocs_per_frame", 0, "heap allocations per frame after warm-up"}});
  gEngine.reset();
  gLoop.reset();
  return result;
}
