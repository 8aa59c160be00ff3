// Stage 104's truck: it drives down the road on the stage's own motions when
// a player steps into the trigger zone, shown by the event camera, and ends
// wrecked (truck or driver killed, a weak point hit) or ramming the barrier
// zones, running over every player standing in them. The truck makes its
// driver, its windscreen and two weak points on its body, and steers the
// set piece; the stage (aS104) holds its tuning.
#pragma once

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "game/object/uObjModel.h"
#include "game/pawn/work/cAction.h"
#include "resource/cResourceRef.h"

class aS104;
class cAreaHit;
class rModelMontage;
class uOmHitCheck;
class uOm1317_Glass;
class uOmS104_Driver;
class uPlayer;
class uModel;

namespace truck104 {
// The stage of the set piece when it is stage 104's script (or derives from it).
aS104* findStage();
// The stage's motion list into slot 15 of a unit (nothing without one).
void useStageMotions(uModel& model, const aS104* stage);
// The truck's motions' playback speed: the stage's "TestTruckSpeed".
f32 motionSpeed(const aS104* stage);
// Motion events raised on layer 0 this frame.
u32 raisedEvents(const uModel& model);
}  // namespace truck104

class uOm1303_Truck : public uObjModel {
  ZE_DTI_DECLARE(uOm1303_Truck)
public:
  static constexpr u32 kKindId = 0x06A00100u;
  enum Act : s32 { kActWait, kActMain, kActAttack, kActBreak, kActEnd };
  static constexpr u8 kBrokenMark = 0x80;  // in mFlag3, left by the crash
  static constexpr u32 kPartLine = 12;
  static constexpr s32 kJointA = 4, kJointB = 6, kJointCab = 1;
  static constexpr f32 kWeakRadius = 30.0f;
  static constexpr u32 kWeakGroup = 16;
  // Scenario area-hit list 0: the trigger zone and the two barrier zones.
  static constexpr u32 kZoneTrigger = 0, kZoneRunA = 8, kZoneRunB = 9;
  static constexpr u32 kZoneFollow = 0x0C000000u;
  static constexpr f32 kRunOverZ = -6500.0f;
  static constexpr f32 kRunOverInvincible = 9000.0f;
  static constexpr u32 kRunOverStatus = 2;
  // Game flags: driving, ramming; progress numbers of the drive and the crash.
  static constexpr u32 kFlagDriving = 10, kFlagRamming = 20;
  static constexpr s32 kProgressDrive = 2220, kProgressCrashed = 2240;
  static constexpr f32 kHiddenHeight = -200.0f;
  static constexpr f32 kCameraJumpFrame = 38.5f;
  static constexpr u32 kCameraPriority = 10, kSceneStateEvent = 7;
  static constexpr s32 kAttackParamRam = 0x1E0025, kAttackParamCrash = 0x1E0024;
  static constexpr u32 kAttackGroupRam = 16, kAttackGroupCrash = 15;
  static constexpr u32 kExplosiveObjectId = 0x0018;
  // The stage's motion list entries of the set piece.
  enum Motion : u32 {
    kMotionDrive = 0x0F00, kMotionDrive2 = 0x0F01, kMotionCrash = 0x0F04, kMotionRam = 0x0F05,
    kMotionDriverWait = 0x0F0C, kMotionDriverCrash = 0x0F0D, kMotionDriverDead = 0x0F0E,
    kMotionRunOver = 0x0F14, kMotionRunOverAlt = 0x0F15,
  };
  // Effects of the truck's list.
  enum Effect : u32 { kFxExhaust = 0, kFxExhaust2 = 1, kFxDrive = 2, kFxCrash = 3, kFxRam = 4, kFxSmokeA = 5, kFxSmokeB = 6 };
  // The stage's collision parts that follow the wreck.
  static constexpr u32 kWreckKeyA = 16, kWreckKeyB = 1;

  uOm1303_Truck() = default;
  ~uOm1303_Truck() override;
  void init() override;
  // The hook before deletion: the actions ended and released.
  void preDelete() override { clearActions(); }
  const ResourceRow* getResourceTable() override;
  // Twelve rows are reported; init loads the first seven.
  u32 getResourceCount() override { return 12; }
  static constexpr u32 kLoadedRows = 7;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 5; }
  void moveObject() override;
  void onRequest(s32 player, s32 b, s32 c) override;
  void onNetEvent(s32 player, s32 b, s32 c) override { onRequest2(player, b, c); }
  // A member's run-over of a network player it drives.
  void onRequest2(s32 player, s32 b, s32 c);
  bool onDamage() override;
  using uObjModel::onDamage;

  // Init's parts: the weak points, driver and glass, and the run-over zones.
  void makeParts();
  void takeZones();
  uOmS104_Driver* getDriver() const;
  uOmHitCheck* getWeakA() const;
  uOmHitCheck* getWeakB() const;
  uOm1317_Glass* getGlass() const;
  // The host's choice at the drive's end: a wreck when the truck or its
  // driver is dead or gone, or a weak point was hit.
  bool shouldBreak() const;
  // The run-over of the player of a slot here; false when it is not taken.
  bool runOver(s32 slot);
  // Starts the run-over on a player: event action, status, invincibility, mask.
  void startRunOver(uPlayer& player, s32 slot);
  void checkRunOver();
  // The opening camera given back (when not yet), with the view state.
  void finishCamera();
  // The effect of the truck's list on it (group 20 form when asked).
  s32 spawnEffect(u32 no, bool group20);
  void killEffect(s32& handle);
  // The truck drawn or not, its driver and windscreen with it.
  void showWithParts(bool on);
  // The stage's collision slot following the truck's joint 0.
  void placeWreckPart(s32 slot, u32 key, bool enable);
  // The whole set of weak points' marks and effects.
  void markWeakPoint(bool a, bool killEffectToo);

  cUnitHandle mpDriver, mpWeakA, mpWeakB, mpGlass;
  aS104* mpStage = nullptr;
  s32 mEffectB = 0, mEffectA = 0, mEffectDrive = 0;
  u8 mRanOverMask = 0;
  u8 mbWeakBHit = 0, mbWeakAHit = 0, mbCameraDone = 0;

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    uOm1303_Truck* truck() const;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void move() override;
  };
  class cActMain : public cActBase {
    ZE_DTI_DECLARE(cActMain)
  public:
    void start() override;
    void move() override;
    void stepDrive(uOm1303_Truck& t);
    void stepCamera(uOm1303_Truck& t);
    u8 mCameraStep = 0;
    f32 mTimer = 0.0f;
  };
  class cActAttack : public cActBase {
    ZE_DTI_DECLARE(cActAttack)
  public:
    void move() override;
  };
  class cActBreak : public cActBase {
    ZE_DTI_DECLARE(cActBreak)
  public:
    void move() override;
    void stepCrash(uOm1303_Truck& t);
    void stepCollision(uOm1303_Truck& t);
    u8 mCollisionStep = 0;
  };
  class cActEnd : public cActBase {
    ZE_DTI_DECLARE(cActEnd)
  public:
    void move() override;
  };
};

class uOmS104_Driver : public uObjModel {
  ZE_DTI_DECLARE(uOmS104_Driver)
public:
  static constexpr u32 kKindId = 0x06A00200u;
  enum Act : s32 { kActWait, kActDead, kActCrash };
  ~uOmS104_Driver() override;
  void init() override;
  void preDelete() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 5; }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 3; }
  bool setResource(cResource* resource, s32 index) override;
  // The invincibility counted down, a flagged hit taken off the life.
  void update() override;
  rModelMontage* getMontage() const;

  cResourceRef mMontage;
  aS104* mpStage = nullptr;

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    uOmS104_Driver* driver() const;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void move() override;
  };
  class cActDead : public cActBase {
    ZE_DTI_DECLARE(cActDead)
  public:
    void move() override;
  };
  class cActCrash : public cActBase {
    ZE_DTI_DECLARE(cActCrash)
  public:
    void move() override;
  };
};

class uOm1317_Glass : public uObjModel {
  ZE_DTI_DECLARE(uOm1317_Glass)
public:
  static constexpr u32 kKindId = 0x06A00700u;
  enum Act : s32 { kActWait, kActCrack, kActBreak, kActCrash };
  enum Pane : s32 { kWhole, kCracked, kBroken, kCrashed };
  static constexpr s32 kJointWhole = 2, kJointCracked = 3;
  static constexpr u32 kBreakAttribute = 64;
  static constexpr s32 kProgressFixedCrash = 2268;
  enum Effect : u32 { kFxShards = 0, kFxShards2 = 1, kFxCrash = 2 };
  // The crash's place when the story has passed it: the truck at rest.
  static ZeMatrix crashMatrix();

  ~uOm1317_Glass() override;
  void init() override;
  void preDelete() override { clearActions(); }
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 2; }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 4; }
  void preAction() override { updateDamage(); }
  bool onDamage() override;
  using uObjModel::onDamage;
  // The panes shown for a state: joint 2 whole, joint 3 cracked, drawing off at 3.
  void showPane(s32 state);
  void setPane(s32 state);
  // The pane's effects: on the glass, the crash's at the fixed place once
  // the story has passed it.
  virtual s32 spawnEffect(u32 no);
  // Whether the crash puts the hit set to sleep.
  virtual bool isAsleepWhenCrashed() const { return true; }

  s32 mPane = kWhole;
  s32 mHitCount = 0;

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    uOm1317_Glass* glass() const;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void start() override;
  };
  class cActCrack : public cActBase {
    ZE_DTI_DECLARE(cActCrack)
  public:
    void start() override;
  };
  class cActBreak : public cActBase {
    ZE_DTI_DECLARE(cActBreak)
  public:
    void start() override;
  };
  class cActCrash : public cActBase {
    ZE_DTI_DECLARE(cActCrash)
  public:
    void start() override;
  };
};

// Stage 109's windscreen: the same panes and hits, its effects on joint 0,
// and its crash leaves the hit set awake. It runs the stage 104 pane's actions.
class uOm1317_S109_Glass : public uOm1317_Glass {
  ZE_DTI_DECLARE(uOm1317_S109_Glass)
public:
  static constexpr u32 kKindId = 0x06A00A00u;
  s32 spawnEffect(u32 no) override;
  bool isAsleepWhenCrashed() const override { return false; }
};
