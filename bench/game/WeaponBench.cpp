// One frame of 256 held weapons: the mounted-gun ready loop copies its
// holder's layer weights and fades the barrel layer in, the barrel spins with
// its sounds, and the overheat meter rises and cools (the weapon's active
// step). Beside it a hand-written loop over a std::vector of the same records
// does the same arithmetic with Eigen quaternions. Both sides give the same
// barrel speeds, angles, joint rotations, heat and sound counts (checked
// before timing); the weapons' frame must not allocate.
#include <benchmark/benchmark.h>

#include <Eigen/Geometry>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "core/memory/ZeAllocator.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sFps.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/effect/sNoxEffect.h"

// The mounted gun with the spinning barrel (variant 0x80: no game class is shadowed).
class bWp2f : public uWeapon {
  ZE_DTI_DECLARE(bWp2f)
public:
  bWp2f() = default;
};
ZE_DTI_DEFINE(bWp2f, uWeapon, 0, 0x07012f80)

namespace {

constexpr u32 kWeaponNum = 256;
constexpr u32 kBarrelJoint = 10;
constexpr f32 kFrameSec = 1.0f / 30.0f;
constexpr u32 kSoundBase = 100;
// The trigger pattern: held for 40 frames, released for 20.
constexpr u32 kTriggerPeriod = 60, kTriggerHeld = 40;

// One weapon's state as the reference loop keeps it.
struct RefWeapon {
  // addWeapon overwrites the spin-up rate, the axis and the holder's weights. The other defaults,
  // such as the limit of 20 and the spin-down of 10, must match the weapon's own values or agree()
  // can fail.
  f32 mRotAng = 0.0f, mRotSpd = 0.0f, mRotAdd = 20.0f, mRotSub = 10.0f, mRotLim = 20.0f;
  u8 mRot = 0, mAxis = 2, mSeState = 0, mSeAlt = 0;
  f32 mLoopTimer = 0.0f, mLoopPeriod = 0.25f;
  u8 mHeatEnable = 1, mHeatNow = 0, mHeatAdd = 0;
  f32 mTimerUp = 2.0f, mTimerDownOvh = 3.0f, mTimerDownNml = 1.0f, mHeat = 0.0f;
  f32 mWeight[4] = {};
  Eigen::Quaternionf mBarrel = Eigen::Quaternionf::Identity();
  f32 mHolderWeight[3] = {};  // the holder's layers 0-2
};

struct Frame {
  u32 mNo = 0;
  // The factor 7 shares no divisor with 60, so the weapons spread over the whole trigger cycle.
  // Weapon 0 is held in frames 0 to 39, weapon 1 lets go at frame 33, and weapon 6 starts
  // released.
  bool trigger(u32 i) const { return (mNo + i * 7) % kTriggerPeriod < kTriggerHeld; }
  bool shot(u32 i) const { return trigger(i) && (mNo + i) % 3 == 0; }
};

class WeaponWorld {
public:
  WeaponWorld() {
    sInfoMan::env().mpGameSys = &mGameSys;
    mFps.mDeltaSec = kFrameSec;
    mFps.mDeltaFrame = kFrameSec * sFps::kBaseFps;
    for (u32 i = 0; i < kWeaponNum; ++i) addWeapon(i);
  }
  ~WeaponWorld() {
    for (Held& h : mHeld) {
      // The joints and the joint map belong to this world, so the weapon is detached from them
      // before it is deleted. The holder goes after the weapon that has it as parent.
      h.mpWeapon->clearActions();
      h.mpWeapon->mJoint = nullptr;
      h.mpWeapon->mJointNum = 0;
      h.mpWeapon->mpJointNoMap = uModel::sNoJointMap;
      delete h.mpWeapon;
      delete h.mpHolder;
      delete[] h.mpJoints;
    }
    // The shared environment points at this world's mGameSys, so it is reset before that member is
    // destroyed.
    sInfoMan::env() = sInfoMan::Environment();
  }

  // Ours: the weapons' active step, the trigger and shots given by the holders.
  void frame() {
    for (u32 i = 0; i < kWeaponNum; ++i) {
      uWeapon* weapon = mHeld[i].mpWeapon;
      if (mFrame.trigger(i))
        weapon->triggerOn();
      else
        weapon->triggerOff();
      // Set before the active step, which takes the shot as heat for this frame.
      if (mFrame.shot(i)) weapon->Add = 1;
      weapon->moveActive();
    }
    ++mFrame.mNo;
  }

  // The reference: the same records in a std::vector, Eigen for the rotation.
  void refFrame() {
    const f32 dt = kFrameSec;
    for (u32 i = 0; i < kWeaponNum; ++i) {
      RefWeapon& w = mRef[i];
      w.mRot = mRefFrame.trigger(i);
      if (mRefFrame.shot(i)) w.mHeatAdd = 1;
      for (u32 n = 0; n < 3; ++n) w.mWeight[n] = w.mHolderWeight[n];
      // Taken before refBarrel changes the speed, so the barrel layer lags one frame behind. From
      // rest the first held frame gives weight 0 and speed 0.667; the second gives 0.667 / 20 =
      // 0.033. Moving this below refBarrel would break the match with the weapon.
      w.mWeight[3] = w.mRotLim > 0.0f ? std::clamp(w.mRotSpd / w.mRotLim, 0.0f, 1.0f) : 0.0f;
      refBarrel(w, dt);
      refHeat(w, dt);
    }
    ++mRefFrame.mNo;
  }

  // Runs both sides for 150 frames, two and a half trigger cycles, so starts, releases and
  // restarts are covered. The frame counters move on together, and the benchmarks continue from
  // this state.
  bool agree() {
    for (u32 n = 0; n < 150; ++n) {
      frame();
      refFrame();
    }
    if (mSound.mSeRequestNum != mRefSounds) {
      std::fprintf(stderr, "sounds: %u vs %u\n", mSound.mSeRequestNum, mRefSounds);
      return false;
    }
    for (u32 i = 0; i < kWeaponNum; ++i) {
      const uWeapon* weapon = mHeld[i].mpWeapon;
      const RefWeapon& w = mRef[i];
      const ZeQuaternion& q = weapon->mJoint[mBarrelIndex].mQuat;
      // A quaternion and its negative are the same rotation, so the absolute dot product is
      // compared with 1. Speed, angle, heat and weights must match exactly, which requires the
      // reference to keep the same order of float operations.
      const f32 dot = q.x * w.mBarrel.x() + q.y * w.mBarrel.y() + q.z * w.mBarrel.z() + q.w * w.mBarrel.w();
      const bool same = weapon->RotSpd == w.mRotSpd && weapon->RotAng == w.mRotAng && weapon->TimerNow == w.mHeat &&
                        weapon->Now == w.mHeatNow && std::fabs(std::fabs(dot) - 1.0f) < 1e-5f;
      bool weights = true;
      for (u32 n = 0; n < 4; ++n) weights = weights && weapon->mMotion[n].mBlend == w.mWeight[n];
      if (!same || !weights) {
        std::fprintf(stderr, "weapon %u differs: speed %g/%g angle %g/%g heat %g/%g (%d/%d) dot %g weights %g/%g %g/%g\n", i,
                     weapon->RotSpd, w.mRotSpd, weapon->RotAng, w.mRotAng, weapon->TimerNow, w.mHeat, weapon->Now,
                     w.mHeatNow, dot, weapon->mMotion[0].mBlend, w.mWeight[0], weapon->mMotion[3].mBlend, w.mWeight[3]);
        return false;
      }
    }
    return true;
  }

private:
  struct Held {
    uWeapon* mpWeapon;
    uPlayer* mpHolder;
    uModel::Joint* mpJoints;
  };

  void addWeapon(u32 i) {
    Held h{new bWp2f, new uPlayer, new uModel::Joint[11]};
    uWeapon* weapon = h.mpWeapon;
    // The map is shared by the weapons and refilled with the same contents for each one. Joint
    // numbers equal array indices here, which lets agree() use kBarrelJoint as an index into
    // mJoint.
    for (u8& e : mMap) e = uModel::kNoJoint;
    for (u32 j = 0; j < 11; ++j) {
      h.mpJoints[j].mNo = u8(j);
      h.mpJoints[j].mParent = j ? 0 : uModel::kNoJoint;
      mMap[j] = u8(j);
    }
    mBarrelIndex = kBarrelJoint;
    weapon->mJoint = h.mpJoints;
    weapon->mJointNum = 11;
    weapon->mpJointNoMap = mMap;
    // Layers 0 to 2 take the holder's weights and layer 3 is the barrel's.
    weapon->setMotionLayerNum(4);
    weapon->setState(cUnit::kStateActive);
    weapon->buildActionTable(weapon->getActionTable(), weapon->getActionCount());
    weapon->JointNo = kBarrelJoint;
    weapon->mBarrelAxis = u8(i % 3);
    weapon->RotAdd = 20.0f + f32(i % 5);
    weapon->mBarrelLoopPeriod = 0.25f;
    for (u32 s = 0; s < uWeapon::kBarrelSoundNum; ++s) weapon->mBarrelSe[s] = kSoundBase + s;
    weapon->Enable = 1;
    weapon->mHeatColumn = 0;
    weapon->TimerUp[0] = 2.0f;
    weapon->TimerDownOvh[0] = 3.0f;
    weapon->TimerDownNml[0] = 1.0f;
    uPlayer* holder = h.mpHolder;
    holder->setState(cUnit::kStateActive);
    holder->mControlKind = i % 2 ? 1 : 2;  // partners and peers: no level lookup
    // Weights differ by layer and by weapon, so a mix-up would show: weapon 10 has 0.26, 0.51 and
    // 0.76.
    for (u32 n = 0; n < 3; ++n) holder->mMotion[n].mBlend = 0.25f * f32(n + 1) + 0.001f * f32(i);
    // The holder and its weights are in place before the ready loop is requested and stepped,
    // since that action reads them.
    weapon->setParentWork(holder);
    weapon->requestAction(uWeapon::kActGunEmpReadyLoop);
    weapon->stepAction();
    mHeld.push_back(h);

    RefWeapon w;
    w.mRotAdd = weapon->RotAdd;
    w.mAxis = weapon->mBarrelAxis;
    for (u32 n = 0; n < 3; ++n) w.mHolderWeight[n] = holder->mMotion[n].mBlend;
    mRef.push_back(w);
  }

  void refBarrel(RefWeapon& w, f32 dt) {
    // At a rate of 20 the speed gains 0.667 a frame and reaches the limit of 20 after about 30
    // held frames. The 20 released frames take off 6.67, so the next hold starts from about 13.3.
    if (w.mRot) {
      w.mRotSpd += w.mRotAdd * dt;
      if (w.mRotSpd >= w.mRotLim) w.mRotSpd = w.mRotLim;
    } else {
      w.mRotSpd -= w.mRotSub * dt;
      if (w.mRotSpd <= 0.0f) w.mRotSpd = 0.0f;
    }
    w.mRotAng += w.mRotSpd * dt;
    static const Eigen::Vector3f kAxes[3] = {Eigen::Vector3f::UnitX(), Eigen::Vector3f::UnitY(),
                                             Eigen::Vector3f::UnitZ()};
    w.mBarrel = Eigen::Quaternionf(Eigen::AngleAxisf(w.mRotAng, kAxes[w.mAxis]));
    refSounds(w, dt);
  }

  // Counts a start sound, repeated loop sounds while held, and a stop sound on release. After the
  // start, eight frames bring the timer to 0.267; the ninth plays the loop sound and keeps the
  // 0.017 left over, so the rhythm does not drift.
  void refSounds(RefWeapon& w, f32 dt) {
    if (w.mSeState == 0 && w.mRot) {
      ++mRefSounds;
      w.mLoopTimer = 0.0f;
      w.mSeState = 1;
    } else if (w.mSeState == 1 && w.mRot) {
      if (w.mLoopTimer < w.mLoopPeriod) {
        w.mLoopTimer += dt;
        return;
      }
      w.mLoopTimer -= w.mLoopPeriod;
      ++mRefSounds;
    } else if (w.mSeState == 1) {
      ++mRefSounds;
      w.mLoopTimer = 0.0f;
      w.mSeState = 0;
    }
  }

  // A shot adds dt / 2 = 0.017, and a frame without one cools by dt / 1 = 0.033, stopping at 0.
  // Reaching 1 sets mHeatNow, which stays on until the heat is back at 0 and selects the slower 3
  // second cooling. A time of 0 means an instant change and avoids the division.
  static void refHeat(RefWeapon& w, f32 dt) {
    if (!w.mHeatEnable) return;
    if (w.mHeatAdd) {
      w.mHeat = w.mTimerUp == 0.0f ? 1.0f : w.mHeat + dt / w.mTimerUp;
      if (w.mHeat >= 1.0f) {
        w.mHeatNow = 1;
        w.mHeat = 1.0f;
      }
    } else if (w.mHeat > 0.0f) {
      const f32 t = w.mHeatNow ? w.mTimerDownOvh : w.mTimerDownNml;
      w.mHeat = t == 0.0f ? 0.0f : w.mHeat - dt / t;
      if (w.mHeat <= 0.0f) {
        w.mHeatNow = 0;
        w.mHeat = 0.0f;
      }
    }
    // The request lasts one frame; left set, a single shot would keep heating the weapon.
    w.mHeatAdd = 0;
  }

  // These systems are members so that they exist before the constructor body creates weapons and
  // are still there when the destructor body deletes them.
  cGameSys mGameSys;
  sUnit mUnits;
  sFps mFps;
  sNoxSound mSound;
  sNoxEffect mEffects;
  u8 mMap[256];
  u32 mBarrelIndex = 0;
  std::vector<Held> mHeld;
  Frame mFrame;
  std::vector<RefWeapon> mRef;
  Frame mRefFrame;
  u32 mRefSounds = 0;
};

// Benchmark functions receive just the state, so they reach the world through this pointer, which
// main sets before running them.
WeaponWorld* gWorld = nullptr;

void BM_WeaponFrame(benchmark::State& state) {
  runFramesCountingAllocations(state, [] { gWorld->frame(); });
}
void BM_WeaponFrameEigen(benchmark::State& state) {
  for (auto _ : state) gWorld->refFrame();
}
BENCHMARK(BM_WeaponFrame);
BENCHMARK(BM_WeaponFrameEigen);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Lives on main's stack until the benchmarks have returned, so gWorld stays valid throughout.
  WeaponWorld world;
  gWorld = &world;
  if (!world.agree()) {
    std::fprintf(stderr, "the weapons' frame and the Eigen loop differ\n");
    return 1;
  }
  return runBenchmarksWithRatios(
      {{"BM_WeaponFrame", "BM_WeaponFrameEigen", 0.8,
        "256 held weapons' frame (barrel, sounds, heat, layer weights) vs a std::vector loop with Eigen"}},
      {{"BM_WeaponFrame", "allocs/frame", 0, "heap allocations per weapons' frame"}});
}
