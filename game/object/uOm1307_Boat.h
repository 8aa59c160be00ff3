// The motor boat of the river stage. It is not steered: each leg of its route
// (Start to C, C to E, E to End) is one baked motion that carries the model's
// root joint through the water. The stage script puts a computer helmsman in
// slot 2 at the helm, requests the Move legs and waits for the boat to report
// the next stop; two more boats of the class play the enemy legs. While it
// moves the engine note follows the measured speed, the wake switches between
// a slow and a fast variant and the two deck part sets follow the hull. The
// player refuses to place items while riding it and counts as carried on it.
#pragma once

#include <cmath>

#include "core/unit/cUnitHandle.h"
#include "game/object/uObjModel.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"
#include "game/view/sound/uSoundEngine.h"
#include "resource/cResourceRef.h"

class rModelMontage;
class uPlayer;
class uSoundEngine;

class uOm1307_Boat : public uObjModel {
  ZE_DTI_DECLARE(uOm1307_Boat)
public:
  static constexpr u32 kKindId = 0x06A01000u;
  // Legs as written to mLeg, and the action rows that start them.
  enum Act : s32 {
    kActWaitStart = 0, kActMoveStartC = 1, kActWaitC = 2, kActMoveCE = 3, kActWaitE = 4, kActMoveEEnd = 5,
    kActWaitEm0 = 6, kActWaitEm1 = 7, kActMoveEm0 = 8, kActMoveEm1 = 9, kActNum = 10
  };
  enum Wake : u32 { kWakeWait = 0, kWakeSlow = 1, kWakeFast = 2, kWakeEnemy = 3 };
  // From this progress number the boat starts waiting at C.
  static constexpr s32 kProgressAtC = 5261;
  static constexpr f32 kDeckRaise = 30.6f;
  static constexpr f32 kBaseY = -50.6f;
  static constexpr f32 kResample = 0.5f;
  static constexpr f32 kFastShift = 10.0f;  // cm per frame from which the wake is fast
  static constexpr f32 kEngineIdle = 0.03f;
  static constexpr f32 kSpeedFull = 2000.0f;
  static constexpr f32 kSpeedMinStart = 1e13f;
  static constexpr u32 kHelmList = 15;  // the helmsman's motion list slot
  static constexpr u32 kMotionDrive = 0xF00, kMotionRelaxed = 0xF01, kMotionAlert = 0xF02;
  static constexpr s32 kAttackHitParam = 0x1E0021;
  static constexpr u32 kAttackMask = 16;
  static constexpr u32 kDriverFlag = 0x200000u;  // on the boat's unit flags while the helmsman is held
  static constexpr u32 kPadHold = 0x400u;        // cleared on the helmsman's control unit

  // The engine's control value at a speed (cm/s).
  static f32 engineValueOf(f32 speed) { return speed < kSpeedFull ? speed * 0.0005f * 0.9f + 0.1f : 1.0f; }

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    void start() override;
    uOm1307_Boat* getBoat() const;
    void spawnWake(u32 n);
    void endWake();
    s32 mWake = -1;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void start() override;
    void move() override;
    void end() override;
  };
  class cActMove : public cActBase {
    ZE_DTI_DECLARE(cActMove)
  public:
    void start() override;
    void move() override;
    void end() override;
    // One frame of the speed sampling; dt in seconds (below).
    inline void sample(uOm1307_Boat& boat, f32 dt);
    void switchWake(s32 fast);
    s32 mbFast = 0;
    f32 mResample = 0.0f;
    ZeVector3 mPrev{0, 0, 0};
    s32 mSamples = 0;
  };
  // The route legs: a leg number, the helmsman's event, the two motions.
  struct LegRow {
    s32 mLeg;
    bool mbMove;
    bool mbAttack;
    u16 mMotion0;
    f32 mBlend, mSpeed0;
    s32 mFollowUp;  // -1: none
  };
  static const LegRow kLegs[6];
  class cActWait_Start : public cActWait {
    ZE_DTI_DECLARE(cActWait_Start)
  public:
    void start() override;
    void move() override;
  };
  class cActMove_Start_C : public cActMove {
    ZE_DTI_DECLARE(cActMove_Start_C)
  public:
    void start() override;
    void move() override;
  };
  class cActWait_C : public cActWait_Start {
    ZE_DTI_DECLARE(cActWait_C)
  };
  class cActMove_C_E : public cActMove_Start_C {
    ZE_DTI_DECLARE(cActMove_C_E)
  };
  class cActWait_E : public cActWait_Start {
    ZE_DTI_DECLARE(cActWait_E)
  };
  class cActMove_E_End : public cActMove_Start_C {
    ZE_DTI_DECLARE(cActMove_E_End)
  };
  class cActWait_Em : public cActWait {
    ZE_DTI_DECLARE(cActWait_Em)
  public:
    void start() override;
    void move() override {}
    void end() override {}
  };
  class cActMove_Em : public cActMove {
    ZE_DTI_DECLARE(cActMove_Em)
  public:
    void start() override;
    void move() override;
  };

  // The helmsman's side: the driver (owner) and the boat (partner).
  class cEventActBase : public cEventAct {
    ZE_DTI_DECLARE(cEventActBase)
  public:
    void end() override {}
    uPlayer* getDriver() const;
    uOm1307_Boat* getBoat() const;
    // Seats the driver at the helm on joint 1; `drive` also takes his hit
    // set and push-out away.
    void seat(bool drive);
  };
  class cEventActDriving : public cEventActBase {
    ZE_DTI_DECLARE(cEventActDriving)
  public:
    void start() override { seat(true); }
    s32 eventMove() override;
  };
  class cEventActWaiting : public cEventActBase {
    ZE_DTI_DECLARE(cEventActWaiting)
  public:
    void start() override { seat(false); }
    s32 eventMove() override;
    void playWait(uPlayer& driver);
  };

  uOm1307_Boat();
  ~uOm1307_Boat() override;
  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void preDelete() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 8; }
  bool setResource(cResource* resource, s32 index) override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActNum; }
  void update() override;
  void moveObject() override;
  bool isActivated() const override { return mbStateFlag != 0; }

  void setDriver(uPlayer* driver);
  uPlayer* getDriver() const;
  rModelMontage* getMontage() const;
  uSoundEngine* getEngineSound() const { return mpEngineSound; }
  // The helmsman's motion list (the boat's second list).
  rMotionList* getHelmList() const { return mpMotionList[1]; }
  // The deck part sets at joint 0's matrix raised by the deck height.
  void placeDeck();
  // Held each frame of a leg: no aiming, no harm, weapon away, no push-out.
  void holdDriver();
  void release();
  void setEngineValue(f32 value) {
    if (mpEngineSound) mpEngineSound->mCtrlParam = value;
  }
  ZeVector3 rootPosition() {
    const ZeMatrix& m = getJointMatrix(0);
    return ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z);
  }

  u32 mMontageNo = 0;
  cResourceRef mMontage;
  s32 mLeg = 0;
  u8 mbMoving = 0;
  cUnitHandle mpDriver;
  u8 mbStateFlag = 0;
  uSoundEngine* mpEngineSound = nullptr;
  cResourceRef mEngineResource;
  f32 mSpeedMax = 0.0f;
  f32 mSpeedMin = kSpeedMinStart;
  u8 mbHullArmed = 0;  // from the leg C to E on
};

// Every frame of a Move leg: two frames to take the root's place, then its
// shift each frame gives the speed (cm/s), and each half second the wake's
// variant follows whether the shift reached the fast mark.
inline void uOm1307_Boat::cActMove::sample(uOm1307_Boat& boat, f32 dt) {
  if (mSamples < 0) return;
  if (mSamples < 2) {
    mPrev = boat.rootPosition();
    ++mSamples;
    mbFast = 0;
    mResample = kResample;
    return;
  }
  const ZeVector3 now = boat.rootPosition();
  const f32 dx = now.x - mPrev.x, dy = now.y - mPrev.y, dz = now.z - mPrev.z;
  const f32 shift = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (mResample <= 0.0f) {
    const s32 fast = shift >= kFastShift ? 1 : 0;
    if (fast != mbFast) switchWake(fast);
    mbFast = fast;
    mResample = kResample;
  }
  // A frame of no time measures no speed.
  if (dt > 0.0f) {
    const f32 speed = shift / dt;
    if (speed > boat.mSpeedMax) boat.mSpeedMax = speed;
    if (speed < boat.mSpeedMin) boat.mSpeedMin = speed;
    boat.setEngineValue(engineValueOf(speed));
  }
  mPrev = now;
}
